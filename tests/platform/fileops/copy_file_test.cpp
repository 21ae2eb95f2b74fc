/*
 * Tests copyFile through the FileOpsTest fixture, whose helpers write, read and list files in a
 * test folder. A copy must keep the content, mode, access and modification times and the
 * user.DOSATTRIB value. ExistingTarget decides whether a taken name may be replaced, a symbolic
 * link is copied as the link, and other non-regular sources are refused with an errno. The tests
 * list the folder afterwards, so a leftover temporary name would fail them.
 */
#include "platform/fileops/file_operations.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using CopyFileTest = FileOpsTest;

TEST_F(CopyFileTest, CopyKeepsContentModeTimesAndAttributeBits)
{
    writeFile("a", "content", 0750);
    // The four bytes include the trailing zero, which is why value can be compared as a C string
    // below.
    ASSERT_EQ(::setxattr(path("a").constData(), "user.DOSATTRIB", "0x4\0", 4, 0), 0);
    // utimensat takes the access time first, then the modification time.
    const struct timespec times[2] = {{1300000000, 5}, {1400000000, 6}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("a").constData(), times, 0), 0);
    makeFolder("to");

    EXPECT_TRUE(copyFile(path("a"), path("to/b"), ExistingTarget::Keep).ok());

    // Times first: reading the copy may move its accessed time.
    struct stat info { };
    ASSERT_EQ(::stat(path("to/b").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_EQ(info.st_atim.tv_sec, 1300000000);
    EXPECT_EQ(info.st_mtim.tv_sec, 1400000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 6);
    char value[8] = {};
    EXPECT_EQ(::getxattr(path("to/b").constData(), "user.DOSATTRIB", value, sizeof value), 4);
    EXPECT_STREQ(value, "0x4");
    EXPECT_EQ(readFile("a"), QByteArray("content"));
    EXPECT_EQ(readFile("to/b"), QByteArray("content"));
    EXPECT_EQ(entries("to"), QList<QByteArray> {"b"});
}

TEST_F(CopyFileTest, TakenTargetsFollowTheReplaceRules)
{
    struct Case {
        const char* target;
        ExistingTarget existing;
        bool copied;
    };
    // Replace still refuses a read-only file, a folder, a hard link to the source and the source
    // itself, and each refusal counts as a name conflict.
    const Case cases[] = {
        {"plain", ExistingTarget::Keep, false},       {"plain", ExistingTarget::Replace, true},
        {"readonly", ExistingTarget::Replace, false}, {"folder", ExistingTarget::Replace, false},
        {"hardlink", ExistingTarget::Replace, false}, {"a", ExistingTarget::Replace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Every name is rebuilt each round so one case's copy does not feed the next.
        writeFile("a", "source");
        writeFile("plain", "old");
        writeFile("readonly", "old", 0444);
        makeFolder("folder");
        ASSERT_EQ(::link(path("a").constData(), path("hardlink").constData()), 0);

        const PlatformStatus status = copyFile(path("a"), path(c.target), c.existing);

        EXPECT_EQ(status.ok(), c.copied);
        EXPECT_EQ(isNameConflict(status), !c.copied);
        EXPECT_EQ(readFile("a"), QByteArray("source"));
        if (c.copied) {
            EXPECT_EQ(readFile(c.target), QByteArray("source"));
        }
        // The listing is the same whether or not the copy ran, so nothing extra appears under a
        // temporary name.
        EXPECT_EQ(entries(), (QList<QByteArray> {"a", "folder", "hardlink", "plain", "readonly"}));
        for (const char* name : {"a", "plain", "readonly", "hardlink"})
            ::unlink(path(name).constData());
        ::rmdir(path("folder").constData());
    }
}

// A link is copied as the link: a chain stays a chain, and a link to nothing is copied too.
TEST_F(CopyFileTest, ALinkIsCopiedAsTheLink)
{
    writeFile("a.txt", "A");
    ASSERT_EQ(::symlink("a.txt", path("link0").constData()), 0);
    ASSERT_EQ(::symlink("link0", path("Link 1").constData()), 0);
    ASSERT_EQ(::symlink("missing", path("dangling").constData()), 0);
    makeFolder("out");
    for (const char* name : {"Link 1", "dangling"}) {
        SCOPED_TRACE(name);
        const QByteArray copy = path("out/") + name;
        EXPECT_TRUE(copyFile(path(name), copy, ExistingTarget::Keep).ok());
        struct stat info { };
        ASSERT_EQ(::lstat(copy.constData(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        char target[64] = {};
        // Reading one byte short of the zeroed buffer keeps a terminator for the string compare.
        ASSERT_GT(::readlink(path(name).constData(), target, sizeof target - 1), 0);
        char copied[64] = {};
        ASSERT_GT(::readlink(copy.constData(), copied, sizeof copied - 1), 0);
        EXPECT_STREQ(copied, target);
    }
    EXPECT_EQ(entries("out"), (QList<QByteArray> {"Link 1", "dangling"}));
}

TEST_F(CopyFileTest, OnlyRegularFilesAreCopied)
{
    makeFolder("dir");
    ASSERT_EQ(::mkfifo(path("fifo").constData(), 0644), 0);

    // A folder gives EISDIR and a missing source ENOENT; the final listing shows that none of the
    // three left a "b" behind.
    EXPECT_EQ(copyFile(path("dir"), path("b"), ExistingTarget::Keep).code, EISDIR);
    // A FIFO is refused at once, never opened and waited on.
    EXPECT_EQ(copyFile(path("fifo"), path("b"), ExistingTarget::Keep).code, ENOTSUP);
    EXPECT_EQ(copyFile(path("missing"), path("b"), ExistingTarget::Keep).code, ENOENT);
    EXPECT_EQ(entries(), (QList<QByteArray> {"dir", "fifo"}));
}

}  // namespace
