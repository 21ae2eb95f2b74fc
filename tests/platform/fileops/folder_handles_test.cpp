#include "platform/fileops/file_operations.h"
#include "platform/fileops/folder_handles.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <unistd.h>

namespace {

using FolderHandlesTest = FileOpsTest;

// A walk's moves go through folders kept open, yet each path must mean what it means on disk now:
// a folder moved away, or a link on the way renamed, is no longer reached by its old path.
TEST_F(FolderHandlesTest, MovesFollowPathsWhenFoldersOnTheWayMove)
{
    makeFolder("dir");
    writeFile("dir/a", "old a");
    writeFile("dir/b", "old b");
    makeFolder("real");
    writeFile("real/x", "x");
    ASSERT_EQ(::symlink("real", path("link").constData()), 0);
    FolderHandles handles;

    EXPECT_TRUE(moveItem(path("dir/a"), path("dir/a2"), ExistingTarget::Keep, &handles).ok());
    EXPECT_TRUE(moveItem(path("dir"), path("moved"), ExistingTarget::Keep, &handles).ok());
    makeFolder("dir");
    writeFile("dir/b", "new b");
    EXPECT_TRUE(moveItem(path("dir/b"), path("dir/b2"), ExistingTarget::Keep, &handles).ok());
    EXPECT_EQ(entries("dir"), QList<QByteArray> {"b2"});
    EXPECT_EQ(readFile("dir/b2"), QByteArray("new b"));
    EXPECT_EQ(entries("moved"), (QList<QByteArray> {"a2", "b"}));

    EXPECT_TRUE(moveItem(path("link/x"), path("link/y"), ExistingTarget::Keep, &handles).ok());
    EXPECT_TRUE(moveItem(path("link"), path("link2"), ExistingTarget::Keep, &handles).ok());
    EXPECT_EQ(moveItem(path("link/y"), path("link/z"), ExistingTarget::Keep, &handles).code, ENOENT);
    EXPECT_EQ(entries("real"), QList<QByteArray> {"y"});
}

// Through open folders a move keeps every answer of the move by path.
TEST_F(FolderHandlesTest, ConflictsAndFailuresAreTheMoveByPathsOwn)
{
    writeFile("a", "source");
    writeFile("b", "target");
    writeFile("c", "other");
    FolderHandles handles;
    struct Case {
        QByteArray from;
        QByteArray to;
        ExistingTarget existing;
        int error;
    };
    const Case cases[] = {
        {path("a"), path("b"), ExistingTarget::Keep, EEXIST},
        {path("missing"), path("d"), ExistingTarget::Keep, ENOENT},
        {path("a"), path("no/such/folder/d"), ExistingTarget::Keep, ENOENT},
        {path("a"), path("a/d"), ExistingTarget::Keep, ENOTDIR},
        {path("a"), path("b"), ExistingTarget::Replace, 0},
        {path("b"), path("./c"), ExistingTarget::Replace, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveItem(c.from, c.to, c.existing, &handles).code, c.error) << c.to.constData();
    EXPECT_EQ(entries(), QList<QByteArray> {"c"});
    EXPECT_EQ(readFile("c"), QByteArray("source"));
}

}  // namespace
