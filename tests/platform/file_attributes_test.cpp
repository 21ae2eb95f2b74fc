/*
 * Exercises the attribute-bit functions on real files in a temporary folder. Directory and Hidden
 * follow from the file type and a dot name, ReadOnly from the write permission bits, and the other
 * bits round-trip through the user.DOSATTRIB extended attribute. Results come back as
 * PlatformStatus, whose code carries an errno value such as ENOENT, EPERM or ENOTSUP. Tests that
 * need stored bits first probe for user extended attributes and skip where the file system refuses
 * them. readFileAttributesAt is compared with the by-path reader across plain, hidden, read-only,
 * folder, link and over-long cases.
 */
#include "platform/file_attributes.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Opening for writing creates the empty file, and the QFile closes it at scope end. The byte path
// is returned because the attribute functions take encoded paths.
QByteArray makeFile(const QTemporaryDir& dir, const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    QFile file(QFile::decodeName(path));
    file.open(QIODevice::WriteOnly);
    return path;
}

// Sets and then removes a throwaway user attribute; false means this file system or mount refuses
// user extended attributes.
bool userXattrsWork(const QByteArray& path)
{
    if (::setxattr(path.constData(), "user.qmk_probe", "1", 1, 0) != 0)
        return false;
    ::removexattr(path.constData(), "user.qmk_probe");
    return true;
}

}  // namespace

TEST(FileAttributes, PlainFileAndFolder)
{
    QTemporaryDir dir;
    std::uint32_t attributes = 0;
    ASSERT_TRUE(readFileAttributes(makeFile(dir, "plain.txt"), attributes).ok());
    EXPECT_EQ(attributes, FileAttribute::Normal);
    ASSERT_TRUE(readFileAttributes(QFile::encodeName(dir.path()), attributes).ok());
    EXPECT_EQ(attributes, FileAttribute::Directory);
    // A leading dot alone makes the file Hidden, with nothing stored.
    ASSERT_TRUE(readFileAttributes(makeFile(dir, ".profile"), attributes).ok());
    EXPECT_EQ(attributes, FileAttribute::Hidden);
    // The name is the last component without trailing slashes; "." and ".." are no dot names.
    ASSERT_TRUE(QDir(dir.path()).mkdir(".config"));
    // ".config//" still names .config, so it reads as a hidden folder.
    ASSERT_TRUE(readFileAttributes(QFile::encodeName(dir.path()) + "/.config//", attributes).ok());
    EXPECT_EQ(attributes, FileAttribute::Directory | FileAttribute::Hidden);
    // Both paths end in a dot component, which counts as no name, so the folder reads as plain
    // Directory.
    for (const char* self : {"/.", "/.config/.."}) {
        ASSERT_TRUE(readFileAttributes(QFile::encodeName(dir.path()) + self, attributes).ok());
        EXPECT_EQ(attributes, FileAttribute::Directory) << self;
    }
    // A missing path reports the errno ENOENT in code.
    EXPECT_EQ(readFileAttributes(QFile::encodeName(dir.path()) + "/missing", attributes).code, ENOENT);
}

TEST(FileAttributes, ReadOnlyIsTheWriteBits)
{
    QTemporaryDir dir;
    const QByteArray path = makeFile(dir, "a.txt");
    // ReadOnly is kept by clearing all three write bits, not in the stored attribute, so this test
    // needs no extended attributes.
    ASSERT_TRUE(writeFileAttributes(path, FileAttribute::ReadOnly).ok());
    std::uint32_t attributes = 0;
    readFileAttributes(path, attributes);
    EXPECT_EQ(attributes, FileAttribute::ReadOnly);
    EXPECT_FALSE(QFile::permissions(QFile::decodeName(path))
                 & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    ASSERT_TRUE(writeFileAttributes(path, FileAttribute::Normal).ok());
    readFileAttributes(path, attributes);
    EXPECT_EQ(attributes, FileAttribute::Normal);
}

TEST(FileAttributes, StoredBitsRoundTrip)
{
    QTemporaryDir dir;
    const QByteArray path = makeFile(dir, "b.txt");
    // Here Hidden on a name without a dot cannot be stored, so the write must fail with ENOTSUP
    // and a message before the test skips.
    if (!userXattrsWork(path)) {
        const PlatformStatus status = writeFileAttributes(path, FileAttribute::Hidden);
        EXPECT_EQ(status.code, ENOTSUP);
        EXPECT_FALSE(status.text.isEmpty());
        GTEST_SKIP() << "no user extended attributes here";
    }
    // Normal comes last so the loop ends with every stored bit cleared, which the getxattr check
    // below relies on.
    const std::uint32_t cases[] = {
        FileAttribute::Hidden,
        FileAttribute::System | FileAttribute::Archive,
        FileAttribute::ReadOnly | FileAttribute::Hidden | FileAttribute::System | FileAttribute::Archive,
        FileAttribute::Normal,
    };
    for (std::uint32_t wanted : cases) {
        ASSERT_TRUE(writeFileAttributes(path, wanted).ok()) << wanted;
        std::uint32_t attributes = 0;
        ASSERT_TRUE(readFileAttributes(path, attributes).ok());
        EXPECT_EQ(attributes, wanted);
    }
    char buffer[16];
    // A negative result means the attribute was removed, not left behind empty.
    EXPECT_LT(::getxattr(path.constData(), "user.DOSATTRIB", buffer, sizeof buffer), 0)
        << "clearing every stored bit removes the attribute";

    // The form a file server leaves: hex text, a zero, then its own binary record.
    const char serverForm[] = "0x26\0\3\0\3\0\0\0";
    ::setxattr(path.constData(), "user.DOSATTRIB", serverForm, sizeof serverForm - 1, 0);
    std::uint32_t attributes = 0;
    readFileAttributes(path, attributes);
    EXPECT_EQ(attributes, FileAttribute::Hidden | FileAttribute::System | FileAttribute::Archive);
}

// The owner of a file, not the superuser, changes its bits in both directions, a read-only
// file's included: the kernel lets only a writer change user attributes.
TEST(FileAttributes, TheOwnerChangesTheBitsOfAReadOnlyFile)
{
    QTemporaryDir dir;
    const QByteArray path = makeFile(dir, "c.txt");
    if (!userXattrsWork(path))
        GTEST_SKIP() << "no user extended attributes here";
    constexpr uid_t kNobody = 65534;
    // As root the file is first given to another user, so the writes below run as its owner and
    // cannot succeed through superuser rights.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.constData(), kNobody, kNobody), 0);
    }
    // Lets other users search the folder so the unprivileged run can reach the file by its path.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // The second step changes Hidden while ReadOnly stays set, and the third clears ReadOnly,
    // covering both directions on a read-only file.
    const std::uint32_t steps[] = {
        FileAttribute::ReadOnly | FileAttribute::Archive,
        FileAttribute::ReadOnly | FileAttribute::Archive | FileAttribute::Hidden,
        FileAttribute::Normal,
    };
    // The lambda returns the 1-based number of the first step that fails to write, read back or
    // match, or 0 when all pass, so a failure names its step.
    const int failedStep = runUnprivileged([&] {
        for (int step = 0; step < 3; ++step) {
            std::uint32_t attributes = 0;
            if (!writeFileAttributes(path, steps[step]).ok() || !readFileAttributes(path, attributes).ok()
                || attributes != steps[step])
                return step + 1;
        }
        return 0;
    });
    EXPECT_EQ(failedStep, 0);
}

TEST(FileAttributes, ASymbolicLinkHoldsNoBitsAndPassesNoneOn)
{
    QTemporaryDir dir;
    const QByteArray target = makeFile(dir, "target");
    const QByteArray link = QFile::encodeName(dir.path()) + "/link";
    ASSERT_EQ(::symlink("target", link.constData()), 0);
    // A link can hold neither stored bits nor ReadOnly, so setting either is EPERM; Normal asks
    // for nothing and succeeds.
    EXPECT_EQ(writeFileAttributes(link, FileAttribute::Archive).code, EPERM);
    EXPECT_EQ(writeFileAttributes(link, FileAttribute::ReadOnly).code, EPERM);
    EXPECT_TRUE(writeFileAttributes(link, FileAttribute::Normal).ok());
    std::uint32_t attributes = 0;
    // The target still reads Normal, so nothing was passed through the link; readOwnFileAttributes
    // reads the link itself.
    ASSERT_TRUE(readFileAttributes(target, attributes).ok());
    EXPECT_EQ(attributes, FileAttribute::Normal);
    ASSERT_TRUE(readOwnFileAttributes(link, attributes).ok());
    EXPECT_EQ(attributes, FileAttribute::Normal);
}

// A listing reads the attributes relative to the folder it holds open; they must be those the path gives,
// also through a link, for a value longer than one read and for a file whose stored value is gone.
TEST(FileAttributes, RelativeToAnOpenFolderAsByPath)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The probe removes its attribute again, so plain.txt stays plain either way.
    const bool stored = userXattrsWork(makeFile(dir, "plain.txt"));
    makeFile(dir, ".dot");
    writeFileAttributes(makeFile(dir, "readonly.txt"), FileAttribute::ReadOnly);
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // The files that need a stored value, the link to one and the over-long value are made only
    // where user attributes work.
    if (stored) {
        writeFileAttributes(makeFile(dir, "hidden.txt"), FileAttribute::Hidden | FileAttribute::Archive);
        ASSERT_EQ(::symlink("hidden.txt", (folder + "/link").constData()), 0);
        // Three hex characters, a zero and 600 filler bytes make a 604-byte value.
        const QByteArray longValue = "0x4" + QByteArray(1, '\0') + QByteArray(600, 'x');
        ::setxattr((makeFile(dir, "long.txt")).constData(), "user.DOSATTRIB", longValue.constData(),
                   size_t(longValue.size()), 0);
    }
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    // Names that were never created fail stat and are skipped.
    for (const QByteArray name : {"plain.txt", ".dot", "readonly.txt", "sub", "hidden.txt", "link", "long.txt"}) {
        const QByteArray path = folder + '/' + name;
        struct stat info { };
        if (::stat(path.constData(), &info) != 0)
            continue;
        std::uint32_t byPath = 0, relative = 0;
        // Both readers get the same stat mode, so they differ only in how the name is resolved.
        ASSERT_TRUE(readFileAttributes(path, info.st_mode, byPath).ok()) << name.constData();
        ASSERT_TRUE(readFileAttributesAt(folderFd, name, info.st_mode, relative).ok()) << name.constData();
        EXPECT_EQ(relative, byPath) << name.constData();
    }
    std::uint32_t attributes = 0;
    // Even with a mode supplied, a missing name reports ENOENT, so the function still looks at the
    // file itself.
    EXPECT_EQ(readFileAttributesAt(folderFd, "missing", S_IFREG | 0644, attributes).code, ENOENT);
    // A full path needs no folder.
    ASSERT_TRUE(readFileAttributesAt(AT_FDCWD, folder + "/.dot", S_IFREG | 0644, attributes).ok());
    EXPECT_EQ(attributes, FileAttribute::Hidden);
    ::close(folderFd);
}
