/*
 * Tests moveItem when a rename cannot cross file systems, forced through ScopedFileOpFaults, which
 * applies a FileOpFaults set for its lifetime. The move then becomes a copy, by copy_file_range or
 * by a read/write loop, that keeps the content, mode, nanosecond times, user extended attributes
 * and POSIX ACL, after which the source is removed. Links are recreated as links, and folders are
 * refused with EXDEV and a fixed message. Each injected failure must leave the source, any old
 * target and the folder listing as they were. One test uses a real tmpfs under /dev/shm when that
 * lies on another device.
 */
#include "platform/file_attributes.h"
#include "platform/fileops/file_operations.h"
#include "platform/fileops/fileop_faults.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The text reported with EXDEV when a folder cannot cross file systems.
const QString kOtherDrive = QStringLiteral("The system cannot move the file to a different disk drive.");

// A file larger than one read/write buffer, so a copy that stops half-way leaves real bytes.
QByteArray bigContent()
{
    // Builds "0,1,2,..." until it reaches at least 300000 bytes, the same bytes on every call, so
    // results can be compared with a fresh call.
    QByteArray content;
    for (int i = 0; content.size() < 300000; ++i)
        content += QByteArray::number(i) + ',';
    return content;
}

class CrossFileSystemMoveTest : public FileOpsTest {
protected:
    // Marks a file the way the attribute bits are kept, plus a second user attribute.
    void tagFile(const QByteArray& name) const
    {
        // The five bytes include the trailing zero.
        ASSERT_EQ(::setxattr(path(name).constData(), "user.DOSATTRIB", "0x22\0", 5, 0), 0);
        ASSERT_EQ(::setxattr(path(name).constData(), "user.origin", "web", 3, 0), 0);
        const struct timespec times[2] = {{1000000000, 123456789}, {1200000000, 987654321}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(name).constData(), times, 0), 0);
    }

    // Checks both attributes, the mode and both times to the nanosecond, and that
    // readFileAttributes reports Hidden and Archive from the copied value.
    void expectTagged(const QByteArray& name, mode_t mode) const
    {
        char value[16] = {};
        EXPECT_EQ(::getxattr(path(name).constData(), "user.DOSATTRIB", value, sizeof value), 5);
        EXPECT_STREQ(value, "0x22");
        EXPECT_EQ(::getxattr(path(name).constData(), "user.origin", value, sizeof value), 3);
        struct stat info { };
        ASSERT_EQ(::stat(path(name).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(info.st_atim.tv_sec, 1000000000);
        EXPECT_EQ(info.st_atim.tv_nsec, 123456789);
        EXPECT_EQ(info.st_mtim.tv_sec, 1200000000);
        EXPECT_EQ(info.st_mtim.tv_nsec, 987654321);
        std::uint32_t attributes = 0;
        ASSERT_TRUE(readFileAttributes(path(name), attributes).ok());
        EXPECT_EQ(attributes & (FileAttribute::Hidden | FileAttribute::Archive),
                  FileAttribute::Hidden | FileAttribute::Archive);
    }
};

TEST_F(CrossFileSystemMoveTest, FileIsCopiedWithItsPropertiesAndSourceRemoved)
{
    // inKernel true uses copy_file_range; false forces the read/write loop.
    for (bool inKernel : {true, false}) {
        const ScopedFileOpFaults copyPath({.renameCrossesFileSystems = true, .copyWithoutCopyFileRange = !inKernel});
        makeFolder("to");
        writeFile("a", bigContent(), 0640);
        tagFile("a");
        // A 0444 source must still arrive with its attributes, times and mode.
        writeFile("ro", "read only", 0444);
        tagFile("ro");

        EXPECT_TRUE(moveItem(path("a"), path("to/b"), ExistingTarget::Keep).ok());
        EXPECT_TRUE(moveItem(path("ro"), path("to/ro"), ExistingTarget::Keep).ok());

        // Times first: reading the copy may move its accessed time.
        expectTagged("to/b", 0640);
        EXPECT_EQ(readFile("to/b"), bigContent());
        expectTagged("to/ro", 0444);
        EXPECT_EQ(entries(), QList<QByteArray> {"to"});
        EXPECT_EQ(entries("to"), (QList<QByteArray> {"b", "ro"}));
        // Emptying the folder lets the second round reuse the same names.
        removeTree("to");
    }
}

TEST_F(CrossFileSystemMoveTest, SymbolicLinkMovesAsALink)
{
    const ScopedFileOpFaults faults({.renameCrossesFileSystems = true});
    ASSERT_EQ(::symlink("../elsewhere", path("link").constData()), 0);
    makeFolder("to");

    EXPECT_TRUE(moveItem(path("link"), path("to/link"), ExistingTarget::Keep).ok());

    char target[64] = {};
    // "../elsewhere" is 12 bytes, and the zeroed buffer supplies the terminator that readlink
    // leaves out.
    EXPECT_EQ(::readlink(path("to/link").constData(), target, sizeof target), 12);
    EXPECT_STREQ(target, "../elsewhere");
    EXPECT_EQ(entries(), QList<QByteArray> {"to"});
}

TEST_F(CrossFileSystemMoveTest, FolderFailsWithClearError)
{
    const ScopedFileOpFaults faults({.renameCrossesFileSystems = true});
    makeFolder("dir");
    writeFile("dir/inner", "x");

    // Even with Replace a folder is refused, and nothing named "moved" is created.
    const PlatformStatus status = moveItem(path("dir"), path("moved"), ExistingTarget::Replace);

    EXPECT_EQ(status.code, EXDEV);
    EXPECT_EQ(status.text, kOtherDrive);
    EXPECT_EQ(entries(), QList<QByteArray> {"dir"});
    EXPECT_EQ(readFile("dir/inner"), QByteArray("x"));
}

// Every failure leaves the source whole, an existing target as it was and no copy behind.
TEST_F(CrossFileSystemMoveTest, FailuresRollBackCompletely)
{
    struct Case {
        const char* what;
        FileOpFaults faults;
        ExistingTarget existing;
        bool targetExists;
        int error;
    };
    // Each case fails at a different point: mid-copy at 70000 or 200000 bytes, a taken name under
    // Keep, or a source that cannot be removed after a full copy. Without copyError, the mid-copy
    // failure reports EIO.
    const Case cases[] = {
        {"copy fails",
         {.renameCrossesFileSystems = true, .copyFailsAfterBytes = 70000},
         ExistingTarget::Keep,
         false,
         EIO},
        {"read/write copy fails",
         {.renameCrossesFileSystems = true,
          .copyWithoutCopyFileRange = true,
          .copyFailsAfterBytes = 200000,
          .copyError = ENOSPC},
         ExistingTarget::Replace,
         true,
         ENOSPC},
        {"target taken", {.renameCrossesFileSystems = true}, ExistingTarget::Keep, true, EEXIST},
        {"source not removable",
         {.renameCrossesFileSystems = true, .sourceRemovalError = EACCES},
         ExistingTarget::Keep,
         false,
         EACCES},
        {"source not removable after replacing",
         {.renameCrossesFileSystems = true, .sourceRemovalError = EACCES},
         ExistingTarget::Replace,
         true,
         EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeFolder("to");
        writeFile("a", bigContent());
        if (c.targetExists)
            writeFile("to/b", "old target");
        // The faults are set after the files are written and end with the round.
        const ScopedFileOpFaults faults(c.faults);

        const PlatformStatus status = moveItem(path("a"), path("to/b"), c.existing);

        EXPECT_EQ(status.code, c.error);
        EXPECT_EQ(readFile("a"), bigContent());
        // readFile gives std::nullopt for a missing file, so the target must be absent unless it
        // existed before.
        EXPECT_EQ(readFile("to/b"), c.targetExists ? std::optional<QByteArray>("old target") : std::nullopt);
        // An empty listing when there was no target means the partial copy was removed.
        EXPECT_EQ(entries("to"), c.targetExists ? QList<QByteArray> {"b"} : QList<QByteArray> {});
        removeTree("to");
    }
}

TEST_F(CrossFileSystemMoveTest, ReplaceSwapsTheOldTargetOut)
{
    const ScopedFileOpFaults faults({.renameCrossesFileSystems = true});
    writeFile("a", "new");
    writeFile("b", "old");

    // With a swap available, the old target is exchanged out and no second name remains.
    EXPECT_TRUE(moveItem(path("a"), path("b"), ExistingTarget::Replace).ok());

    EXPECT_EQ(readFile("b"), QByteArray("new"));
    EXPECT_EQ(entries(), QList<QByteArray> {"b"});
}

// Without a swap the old target steps aside under a temporary name; a later failure puts it back.
TEST_F(CrossFileSystemMoveTest, ReplaceWithoutSwapPutsTheOldTargetBackOnFailure)
{
    writeFile("a", "new");
    writeFile("b", "old");
    // renameFlagsUnsupported forces the step-aside path, and EBUSY on removing the source forces
    // the rollback.
    const ScopedFileOpFaults faults(
        {.renameCrossesFileSystems = true, .renameFlagsUnsupported = true, .sourceRemovalError = EBUSY});

    EXPECT_EQ(moveItem(path("a"), path("b"), ExistingTarget::Replace).code, EBUSY);

    EXPECT_EQ(readFile("a"), QByteArray("new"));
    EXPECT_EQ(readFile("b"), QByteArray("old"));
    // No temporary name is left, so the old target went back under b.
    EXPECT_EQ(entries(), (QList<QByteArray> {"a", "b"}));

    // A second scope, made while the first still lives, drops the removal error, and the same move
    // then succeeds.
    const ScopedFileOpFaults removable({.renameCrossesFileSystems = true, .renameFlagsUnsupported = true});
    EXPECT_TRUE(moveItem(path("a"), path("b"), ExistingTarget::Replace).ok());
    EXPECT_EQ(readFile("b"), QByteArray("new"));
    EXPECT_EQ(entries(), QList<QByteArray> {"b"});
}

// A POSIX ACL travels with the file, and the group bits stay its mask rather than becoming a
// wider permission for the owning group.
TEST_F(CrossFileSystemMoveTest, AccessControlListIsKept)
{
    writeFile("a", "x", 0640);
    // Version 2; owner rw-, user 4242 rw-, group r--, mask rw-, others ---.
    const unsigned char acl[] = {2, 0,    0,    0,    1,    0,    6,    0, 0xff, 0xff, 0xff, 0xff, 2,    0,    6,
                                 0, 0x92, 0x10, 0,    0,    4,    0,    4, 0,    0xff, 0xff, 0xff, 0xff, 0x10, 0,
                                 6, 0,    0xff, 0xff, 0xff, 0xff, 0x20, 0, 0,    0,    0xff, 0xff, 0xff, 0xff};
    // Setting the ACL fails where the file system has no POSIX ACLs, so the test skips.
    if (::setxattr(path("a").constData(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
        GTEST_SKIP() << "no POSIX ACLs here";
    struct stat before { };
    ASSERT_EQ(::stat(path("a").constData(), &before), 0);
    makeFolder("to");
    const ScopedFileOpFaults faults({.renameCrossesFileSystems = true});

    ASSERT_TRUE(moveItem(path("a"), path("to/a"), ExistingTarget::Keep).ok());

    // Eight spare bytes would reveal a copied value longer than the one set.
    unsigned char copied[sizeof acl + 8] = {};
    EXPECT_EQ(::getxattr(path("to/a").constData(), "system.posix_acl_access", copied, sizeof copied),
              ssize_t(sizeof acl));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(copied), sizeof acl),
              QByteArray(reinterpret_cast<const char*>(acl), sizeof acl));
    struct stat after { };
    ASSERT_EQ(::stat(path("to/a").constData(), &after), 0);
    // The mode bits match before and after, so the group bits were not widened.
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
}

// A real second file system, where the machine has one at hand (tmpfs in /dev/shm).
TEST_F(CrossFileSystemMoveTest, RealOtherFileSystem)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/qmk-fileops-XXXXXX"));
    struct stat here {
    }, there {};
    // Skips unless the tmpfs folder lies on a different device from the test folder.
    if (!shm.isValid() || ::stat(path({}).constData(), &here) != 0
        || ::stat(QFile::encodeName(shm.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    const QByteArray source = QFile::encodeName(shm.path()) + "/a";
    QFile file(QFile::decodeName(source));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bigContent());
    file.close();

    // The source is on tmpfs, so this move crosses file systems for real and must copy.
    EXPECT_TRUE(moveItem(source, path("a"), ExistingTarget::Keep).ok());
    EXPECT_EQ(readFile("a"), bigContent());
    EXPECT_FALSE(QFile::exists(QFile::decodeName(source)));

    makeFolder("dir");
    // A folder meets the real EXDEV refusal and stays where it was.
    const PlatformStatus folder = moveItem(path("dir"), QFile::encodeName(shm.path()) + "/dir", ExistingTarget::Keep);
    EXPECT_EQ(folder.code, EXDEV);
    EXPECT_TRUE(exists("dir"));
}

}  // namespace
