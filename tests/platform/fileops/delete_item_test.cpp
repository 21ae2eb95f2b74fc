#include "platform/fileops/file_operations.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <unistd.h>

namespace {

using DeleteItemTest = FileOpsTest;

TEST_F(DeleteItemTest, DeletesFilesAndLinksButNotReadOnlyFilesOrFolders)
{
    writeFile("a", "x");
    writeFile("readonly", "x", 0444);
    ASSERT_EQ(::symlink("readonly", path("link").constData()), 0);
    makeFolder("dir");

    EXPECT_TRUE(deleteFile(path("a")).ok());
    EXPECT_TRUE(deleteFile(path("link")).ok());
    const PlatformStatus readOnly = deleteFile(path("readonly"));
    EXPECT_EQ(readOnly.code, EACCES);
    EXPECT_EQ(readOnly.text, QStringLiteral("Access is denied."));
    EXPECT_EQ(deleteFile(path("dir")).code, EISDIR);
    EXPECT_EQ(deleteFile(path("missing")).code, ENOENT);

    EXPECT_EQ(entries(), (QList<QByteArray> {"dir", "readonly"}));
}

TEST_F(DeleteItemTest, RemovesOnlyEmptyFolders)
{
    makeFolder("empty");
    makeFolder("full");
    writeFile("full/a", "x");

    EXPECT_TRUE(removeEmptyFolder(path("empty")).ok());
    const PlatformStatus full = removeEmptyFolder(path("full"));
    EXPECT_EQ(full.code, ENOTEMPTY);
    EXPECT_EQ(full.text, QStringLiteral("The directory is not empty."));

    EXPECT_EQ(entries(), QList<QByteArray> {"full"});
    EXPECT_EQ(entries("full"), QList<QByteArray> {"a"});
}

}  // namespace
