/*
 * Checks the three deletion calls against a fresh test folder: deleteFile for one entry that is
 * not a folder, removeEmptyFolder for one empty folder, and deleteTree for a folder with
 * everything under it. Each test builds entries with the fixture's helpers, calls the operation,
 * and checks the PlatformStatus code and, where given, its text. It then lists what is left with
 * entries(). deleteTree also names the path it stopped on through its out parameter, and it counts
 * steps and can be stopped through a DeletionProgress.
 */
#include "platform/fileops/file_operations.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <unistd.h>

namespace {

using DeleteItemTest = FileOpsTest;

TEST_F(DeleteItemTest, DeletesFilesAndLinksButNotReadOnlyFilesOrFolders)
{
    writeFile("a", "x");
    writeFile("readonly", "x", 0444);
    // The link's target is the relative name "readonly", so deleting "link" must remove only the
    // link, as the final listing keeps "readonly".
    ASSERT_EQ(::symlink("readonly", path("link").constData()), 0);
    makeFolder("dir");

    EXPECT_TRUE(deleteFile(path("a")).ok());
    EXPECT_TRUE(deleteFile(path("link")).ok());
    // The test folder itself is writable, so this refusal comes from the file's own 0444 mode.
    const PlatformStatus readOnly = deleteFile(path("readonly"));
    EXPECT_EQ(readOnly.code, EACCES);
    EXPECT_EQ(readOnly.text, QStringLiteral("Access is denied."));
    // A folder is refused with EISDIR and left in place, even when empty.
    EXPECT_EQ(deleteFile(path("dir")).code, EISDIR);
    EXPECT_EQ(deleteFile(path("missing")).code, ENOENT);

    // entries() sorts by bytes, so the expected list is written in that order.
    EXPECT_EQ(entries(), (QList<QByteArray> {"dir", "readonly"}));
}

TEST_F(DeleteItemTest, RemovesOnlyEmptyFolders)
{
    makeFolder("empty");
    makeFolder("full");
    writeFile("full/a", "x");

    EXPECT_TRUE(removeEmptyFolder(path("empty")).ok());
    // A folder that still holds "a" is refused with ENOTEMPTY, and "a" stays.
    const PlatformStatus full = removeEmptyFolder(path("full"));
    EXPECT_EQ(full.code, ENOTEMPTY);
    EXPECT_EQ(full.text, QStringLiteral("The directory is not empty."));

    EXPECT_EQ(entries(), QList<QByteArray> {"full"});
    EXPECT_EQ(entries("full"), QList<QByteArray> {"a"});
}

// A tree goes whole, names that are not UTF-8 and read-only files with it; a link in it is removed as
// the link, and what it leads to stays.
TEST_F(DeleteItemTest, DeletesATreeWithoutFollowingItsLinks)
{
    makeFolder("outside");
    writeFile("outside/keep", "x");
    makeFolder("tree");
    makeFolder("tree/a");
    makeFolder("tree/a/b");
    writeFile("tree/a/b/deep", "x");
    writeFile("tree/a/readonly", "x", 0444);
    writeFile("tree/not\xffutf8", "x");
    // One link is absolute and one relative ("../outside/keep", from tree/). Removing either must
    // leave outside/keep alone.
    ASSERT_EQ(::symlink(path("outside").constData(), path("tree/a/folderlink").constData()), 0);
    ASSERT_EQ(::symlink("../outside/keep", path("tree/filelink").constData()), 0);

    DeletionProgress progress;
    // failed starts non-empty so that the isEmpty check below proves a successful deleteTree
    // clears it.
    QByteArray failed = "before";
    EXPECT_TRUE(deleteTree(path("tree"), failed, &progress).ok());
    EXPECT_TRUE(failed.isEmpty());
    // The tree holds eight entries, counting "tree" itself, and the step count is only bounded
    // from below.
    EXPECT_GE(progress.steps.load(), 9U);
    EXPECT_EQ(entries(), QList<QByteArray> {"outside"});
    EXPECT_EQ(entries("outside"), QList<QByteArray> {"keep"});
}

// Only what was named goes: a link to a folder as the link, never through a trailing "/", nothing once
// stopped, nothing that is missing, and nothing more after the first item that cannot be removed.
TEST_F(DeleteItemTest, DeletesNoMoreThanTheItemNamed)
{
    makeFolder("outside");
    writeFile("outside/keep", "x");
    ASSERT_EQ(::symlink(path("outside").constData(), path("link").constData()), 0);
    makeFolder("kept");
    writeFile("kept/a", "x");

    QByteArray failed;
    // A trailing "/" would lead through the link into "outside", so the call is refused with
    // EINVAL. failed holds the path exactly as given, slash included.
    EXPECT_EQ(deleteTree(path("link") + '/', failed).code, EINVAL);
    EXPECT_EQ(failed, path("link") + '/');
    DeletionProgress stopped;
    stopped.stop = true;
    EXPECT_EQ(deleteTree(path("kept"), failed, &stopped).code, ECANCELED);
    EXPECT_EQ(failed, path("kept/a"));
    EXPECT_EQ(deleteTree(path("missing"), failed).code, ENOENT);
    EXPECT_EQ(failed, path("missing"));
    EXPECT_EQ(entries("outside"), QList<QByteArray> {"keep"});
    EXPECT_EQ(entries("kept"), QList<QByteArray> {"a"});

    // Named without the slash, the link itself is removed and outside/keep survives.
    EXPECT_TRUE(deleteTree(path("link"), failed).ok());
    EXPECT_EQ(entries(), (QList<QByteArray> {"kept", "outside"}));
    EXPECT_EQ(entries("outside"), QList<QByteArray> {"keep"});

    QString why;
    // mountAt needs the superuser; without it the test ends here as skipped, after the checks
    // above have already run.
    if (!mountAt("readonly", {}, "size=1m", why))
        GTEST_SKIP() << why.toStdString();
    makeFolder("readonly/inner");
    writeFile("readonly/inner/a", "x");
    writeFile("readonly/b", "x");
    remountReadOnly("readonly");
    const PlatformStatus refused = deleteTree(path("readonly/inner"), failed);
    EXPECT_EQ(refused.code, EROFS);
    EXPECT_EQ(refused.text, QStringLiteral("The media is write protected."));
    EXPECT_EQ(failed, path("readonly/inner/a"));
    EXPECT_EQ(entries("readonly"), (QList<QByteArray> {"b", "inner"}));
    EXPECT_EQ(entries("readonly/inner"), QList<QByteArray> {"a"});
}

}  // namespace
