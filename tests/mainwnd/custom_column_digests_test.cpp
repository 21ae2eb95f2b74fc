// The custom column's digests through the real window: read aside while the window answers, stopped by Escape.
#include "main_window_fixture.h"

#include "filelist/model/list_column.h"
#include "filelist/shell_list_ctrl.h"
#include "metadata/digest/hash_cache.h"

#include <QFile>
#include <QTest>

namespace {

class CustomColumnDigestsWindow : public MainWindowTest {
protected:
    void TearDown() override
    {
        ClearHashCache();
        MainWindowTest::TearDown();
    }
    CShellListModel& Model() { return m_window->ListCtrl().Model(); }
    int RowOf(const QString& name)
    {
        for (int row = 0; row < Model().GetRowCount(); ++row) {
            if (Model().GetItemName(row) == name)
                return row;
        }
        return -1;
    }
    QString Cell(const QString& name) { return Model().GetCellText(RowOf(name), ColCustom); }
};

TEST_F(CustomColumnDigestsWindow, EscapeStopsTheReadsAndTheWindowReadsNoneItself)
{
    CreateDigestFiles(qint64(1) << 30);
    ClearHashCache();
    CreateWindow();
    ListFiles();
    Model().SetCustomTemplate(QStringLiteral("<md5 (hash:md5)>"));

    EXPECT_EQ(Cell(QStringLiteral("big.bin")), QStringLiteral("正在计算摘要…"));
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !Model().IsReadingDigests(); }));
    EXPECT_EQ(Cell(QStringLiteral("big.bin")), QString());

    // The window may have painted this cell already, so its read may be over.
    ASSERT_TRUE(WaitUntil([&] { return Cell(QStringLiteral("abc.txt")) != QStringLiteral("正在计算摘要…"); }));
    EXPECT_EQ(Cell(QStringLiteral("abc.txt")), QStringLiteral("md5 900150983cd24fb0d6963f7d28e17f72"));
}

}  // namespace
