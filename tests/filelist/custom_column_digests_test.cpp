/*
 * Tests the custom column when its template asks for an md5 digest. The model reads digests on a
 * worker and shows a placeholder until the cache holds them, so the window thread never computes
 * one. The expander stands in for the window's tag expansion and records whenever it is asked
 * about a path with no cached digest. The hash cache is cleared before and after each test, so no
 * result carries over between tests.
 */
#include "filelist/model/shell_list_model.h"
#include "metadata/digest/hash_cache.h"
#include "wait_until.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The digest part of the window's tag expansion: what the cache gives, and whether it was there already.
struct DigestExpander : ITemplateExpander {
    explicit DigestExpander(const CShellListModel& list) : list(list) { }
    // The model calls this when it builds a cell. A digest missing from the cache at this point
    // would mean it is read on the calling thread.
    QString ExpandItemTemplate(const QString&, int row, bool, bool, bool) override
    {
        const QString path = list.GetItemFullPath(row);
        readOnTheWindowThread |= !HasCachedDigests(path);
        FileDigestMap digests;
        QString error;
        GetFileHashCached(path, QStringLiteral("hash:md5"), digests, error);
        return digests.value(QStringLiteral("hash:md5"));
    }
    const CShellListModel& list;
    bool readOnTheWindowThread = false;
};

class CustomColumnDigests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearHashCache();
        ASSERT_TRUE(folder.isValid());
        list.SetOwner(&expander);
        list.SetCustomTemplate(QStringLiteral("<(hash:md5)>"));
    }
    void TearDown() override { ClearHashCache(); }

    void AddFile(const QString& name, qint64 size, const QByteArray& content = {})
    {
        QFile file(folder.filePath(name));
        // resize sets the file's length after the content is written, so a large file needs no
        // large buffer.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.resize(size));
        auto record = std::make_unique<ListItemData>();
        // Each row is one file in the temporary folder, given by its folder and name.
        record->SetFolder(PathToPidl(folder.path()), folder.path());
        record->SetName(name);
        std::vector<std::unique_ptr<ListItemData>> batch;
        batch.push_back(std::move(record));
        list.AppendRows(std::move(batch));
    }
    QString Cell(int row) const { return list.GetCellText(row, ColCustom); }

    QTemporaryDir folder;
    CShellListModel list;
    DigestExpander expander {list};
};

TEST_F(CustomColumnDigests, AreReadOffTheWindowThreadWhileTheCellSaysSo)
{
    AddFile(QStringLiteral("abc.txt"), 3, "abc");
    // The first look shows the placeholder text; the real digest appears only once the read has
    // finished.
    EXPECT_EQ(Cell(0), QStringLiteral("正在计算摘要…"));
    ASSERT_TRUE(WaitUntil([&] { return Cell(0) != QStringLiteral("正在计算摘要…"); }));
    // The expected hex digest of the three bytes abc.
    EXPECT_EQ(Cell(0), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(expander.readOnTheWindowThread);
    EXPECT_FALSE(list.IsReadingDigests());
}

TEST_F(CustomColumnDigests, CancelStopsTheReadsAndLaterFilesAreStillRead)
{
    // A file of 2^30 bytes, far longer to hash than the three-byte one.
    AddFile(QStringLiteral("big.bin"), qint64(1) << 30);
    EXPECT_EQ(Cell(0), QStringLiteral("正在计算摘要…"));
    // After cancelling, the cell goes blank and nothing is cached for that file.
    list.CancelDigestReads();
    ASSERT_TRUE(WaitUntil([&] { return !list.IsReadingDigests(); }));
    EXPECT_EQ(Cell(0), QString());
    EXPECT_FALSE(HasCachedDigests(list.GetItemFullPath(0)));

    // Reads started after a cancel still run, while the cancelled row stays blank.
    AddFile(QStringLiteral("abc.txt"), 3, "abc");
    ASSERT_TRUE(WaitUntil([&] { return Cell(1) != QStringLiteral("正在计算摘要…"); }));
    EXPECT_EQ(Cell(1), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(Cell(0), QString()) << "a cancelled file waits for the next listing";
    EXPECT_FALSE(expander.readOnTheWindowThread);
}

}  // namespace
