/*
 * Runs moves and copies between the folder "photos" and a bind mount of it at "alias", so two
 * paths lead to the same entries. SetUp fills photos before mounting, and when mountAt fails, such
 * as without the superuser, each test is skipped. The tests check that a move onto the same entry
 * through the other mount succeeds and keeps the file. Replace onto a different file replaces only
 * it, and copyFile onto itself is a name conflict under both modes.
 */
#include "platform/fileops/file_operations.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <QString>

namespace {

// A folder mounted a second time: both paths lead to the same entries, but a rename between the
// two mounts fails as between two file systems.
class SameFileTest : public FileOpsTest {
protected:
    void SetUp() override
    {
        // The base SetUp makes the test folder that makeFolder and mountAt work in, so it must run
        // first.
        FileOpsTest::SetUp();
        makeFolder("photos");
        writeFile("photos/a.jpg", "A");
        writeFile("photos/b.jpg", "B");
        QString why;
        if (!mountAt("alias", "photos", nullptr, why))
            GTEST_SKIP() << why.toStdString();
    }
};

TEST_F(SameFileTest, MovingOntoItselfThroughAnotherMountKeepsTheFile)
{
    for (ExistingTarget existing : {ExistingTarget::Keep, ExistingTarget::Replace}) {
        EXPECT_TRUE(moveItem(path("photos/a.jpg"), path("alias/a.jpg"), existing).ok());
        EXPECT_TRUE(moveItem(path("alias/b.jpg"), path("photos/b.jpg"), existing).ok());
        // Another spelling through the other mount renames the entry itself.
        EXPECT_TRUE(moveItem(path("photos/a.jpg"), path("alias/c.jpg"), existing).ok());
        // Moving it back restores the names the loop's next round and the checks below expect.
        EXPECT_TRUE(moveItem(path("alias/c.jpg"), path("photos/a.jpg"), existing).ok());
        EXPECT_EQ(entries("photos"), (QList<QByteArray> {"a.jpg", "b.jpg"}));
        EXPECT_EQ(readFile("photos/a.jpg"), QByteArray("A"));
        EXPECT_EQ(readFile("photos/b.jpg"), QByteArray("B"));
    }
}

TEST_F(SameFileTest, ReplacingAnotherFileThroughAnotherMountReplacesOnlyIt)
{
    // Keep refuses b.jpg as taken even though it is reached through the other mount.
    EXPECT_TRUE(isNameConflict(moveItem(path("photos/a.jpg"), path("alias/b.jpg"), ExistingTarget::Keep)));
    EXPECT_TRUE(moveItem(path("photos/a.jpg"), path("alias/b.jpg"), ExistingTarget::Replace).ok());
    EXPECT_EQ(entries("photos"), QList<QByteArray> {"b.jpg"});
    EXPECT_EQ(readFile("photos/b.jpg"), QByteArray("A"));
}

TEST_F(SameFileTest, CopyingOntoItselfIsRefused)
{
    for (ExistingTarget existing : {ExistingTarget::Keep, ExistingTarget::Replace}) {
        EXPECT_TRUE(isNameConflict(copyFile(path("photos/a.jpg"), path("alias/a.jpg"), existing)));
        EXPECT_EQ(readFile("photos/a.jpg"), QByteArray("A"));
    }
    EXPECT_EQ(entries("photos"), (QList<QByteArray> {"a.jpg", "b.jpg"}));
}

}  // namespace
