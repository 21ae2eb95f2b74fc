// Digests that the preview's names ask for, through the real window: read aside while the window answers, one
// read for every tag of a file, stopped by Escape.
#include "main_window_fixture.h"

#include "filelist/shell_list_ctrl.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/main_status_bar.h"
#include "metadata/digest/hash_cache.h"
#include "script/script_engine.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

const QString kReadingDigests = QStringLiteral("正在计算摘要...按 ESC 取消。");

class PreviewDigestsWindow : public MainWindowTest {
protected:
    static void SetUpTestSuite() { StartScriptEngine(); }
    void TearDown() override
    {
        ClearHashCache();
        MainWindowTest::TearDown();
    }

    void MakeFiles(qint64 bigSize)
    {
        CreateDigestFiles(bigSize);
        ClearHashCache();
        CreateWindow();
        ListFiles();
        SelectAllRows();
    }
};

TEST_F(PreviewDigestsWindow, TagsAndScriptsGetTheDigestsReadAside)
{
    MakeFiles(qint64(2) << 20);  // more than one read's buffer
    const ModalBoxWatcher boxes;
    struct Case {
        const char* prefix;
        const char* script;
        QStringList newNames;
    };
    // New names in sorted order. The script builds its key, so that its text names no digest: its first run finds none
    // read and the preview starts over with them read aside.
    const Case cases[] = {
        {"<(hash:md5)>-", "", {"900150983cd24fb0d6963f7d28e17f72-abc.txt", "b2d1236c286a3c0704224fe4105eca49-big.bin"}},
        {"",
         "newName = name + '-' + fileProperty(['ha', 'sh:crc32'].join('')); true",
         {"abc-352441c2.txt", "big-8d89877e.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ClearHashCache();
        SetPrefixAndScript(QString::fromUtf8(c.prefix), QString::fromUtf8(c.script));
        const auto newNames = [this] {
            QStringList names = NewNames();
            names.sort();
            return names;
        };
        EXPECT_TRUE(WaitUntil([&] { return newNames() == c.newNames && !m_window->IsPreviewRunning(); }))
            << newNames().join(u' ').toStdString();
    }
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PreviewDigestsWindow, EscapeStopsTheWaitAndTheReads)
{
    MakeFiles(qint64(1) << 30);
    const ModalBoxWatcher boxes;
    SetPrefixAndScript(QStringLiteral("<(hash:sha3)>-"), QString());
    // The window answers while the file is read: its own events show the wait.
    ASSERT_TRUE(WaitUntil([&] { return m_window->StatusText(CMainStatusBar::MessagePane) == kReadingDigests; }))
        << m_window->StatusText(CMainStatusBar::MessagePane).toStdString();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !m_window->IsPreviewRunning(); }));
    EXPECT_EQ(boxes.Texts(), QStringList {QStringLiteral("选择已取消。")});
    EXPECT_EQ(m_window->ListCtrl().Model().GetSelectedCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !m_window->ListCtrl().Model().IsReadingDigests(); }));
}

}  // namespace
