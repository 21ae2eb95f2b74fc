/*
 * Tests the guarded read, append, save and folder helpers, each test in its own temporary folder.
 * ReadRegularFile and CheckRegularFile return a FileReadResult with a status, bytes and a fixed
 * user-facing message, and they must refuse non-regular files and files over the byte limit before
 * reading. OpenRegularFileForAppend returns a descriptor, or -1 with a message. SaveFileWhole
 * replaces a file's contents while keeping its mode, and CreatePrivateFolders makes owner-only
 * folders. HostileRead repeats one check for every case in kHostileFiles, each planted by
 * PlantHostileFile under the same name.
 */
#include "platform/file_read.h"
#include "platform/file_write.h"

#include "file_contents.h"
#include "hostile_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Status = FileReadResult::Status;

class FileSafety : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // lstat reports a link as itself, and a failed call gives 0, which matches no file type.
    static mode_t modeOf(const QString& path)
    {
        struct stat info { };
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
    }

    QTemporaryDir m_dir;
};

// Each parameter gets its own fixture, so every hostile case starts in a fresh folder.
class HostileRead : public FileSafety, public ::testing::WithParamInterface<HostileFileCase> { };

TEST_P(HostileRead, RefusedAtOnceByEveryEntry)
{
    const QString hostile = path(QStringLiteral("hostile"));
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, hostile));
    // Both entries must refuse with the same status and text and return no bytes.
    for (const FileReadResult& result : {ReadRegularFile(hostile, 1024), CheckRegularFile(hostile, 1024)}) {
        EXPECT_EQ(result.status, Status::NotRegular);
        EXPECT_EQ(result.error, QStringLiteral("It is not a regular file."));
        EXPECT_TRUE(result.bytes.isEmpty());
    }
    QString error;
    // Append refuses too, with -1 and the same message.
    EXPECT_EQ(OpenRegularFileForAppend(hostile, &error), -1);
    EXPECT_EQ(error, QStringLiteral("It is not a regular file."));
}

// Each instance is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(Files, HostileRead, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSafety, ReadsRegularFilesWithinTheLimitOnly)
{
    write(QStringLiteral("small"), "0123456789");
    // QFile::link makes a symbolic link, and reading through it must return the target's bytes.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("small")), path(QStringLiteral("link"))));
    QFile sparse(path(QStringLiteral("sparse")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(8) << 30));  // 8 GB of nothing: read it and the test never ends
    sparse.close();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder"))));

    // The limit also sets the message unit: 9 reads "9 bytes", while 64 << 20, which is 67108864,
    // reads "64 MB". A file of exactly 10 bytes under a limit of 10 is still read.
    const struct {
        const char* name;
        qint64 limit;
        Status status;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"small", 10, Status::Read, "0123456789", ""},
        {"link", 100, Status::Read, "0123456789", ""},
        {"small", 9, Status::TooLarge, "", "It is larger than 9 bytes."},
        {"sparse", 64 << 20, Status::TooLarge, "", "It is larger than 64 MB."},
        {"folder", 100, Status::NotRegular, "", "It is not a regular file."},
        {"missing", 100, Status::Missing, "", "The system cannot find the file specified."},
    };
    for (const auto& c : cases) {
        const FileReadResult result = ReadRegularFile(path(QString::fromLatin1(c.name)), c.limit);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.bytes, c.bytes) << c.name;
        EXPECT_EQ(result.error, QString::fromLatin1(c.error)) << c.name;
    }
}

TEST_F(FileSafety, AppendCreatesAPrivateFileAndKeepsWhatIsThere)
{
    const QString log = path(QStringLiteral("log"));
    // The second open keeps the first line and writes after it.
    for (const char* line : {"one\n", "two\n"}) {
        const int fd = OpenRegularFileForAppend(log, nullptr);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, line, 4), 4);
        ::close(fd);
    }
    EXPECT_EQ(ReadFileBytes(log), "one\ntwo\n");
    // A newly created file is owner-only, 0600.
    EXPECT_EQ(modeOf(log) & 0777, 0600u);

    // Another user's dangling link at the name would make the file wherever that user points it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's link needs root to be made";
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(elsewhere, path(QStringLiteral("dangling"))));
    ASSERT_EQ(::lchown(QFile::encodeName(path(QStringLiteral("dangling"))).constData(), 65534, 65534), 0);
    QString error;
    // The link's owner is not the caller, so the open refuses it and names the path in the
    // message.
    EXPECT_EQ(OpenRegularFileForAppend(path(QStringLiteral("dangling")), &error), -1);
    EXPECT_EQ(error, path(QStringLiteral("dangling"))
                         + QStringLiteral(" belongs to another user; nothing is written through it."));
    // The link's target must not have been created through it.
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}

TEST_F(FileSafety, SaveNeverWritesThroughLinksPlantedUnderTemporaryNames)
{
    const QString victim = path(QStringLiteral("victim"));
    write(QStringLiteral("victim"), "precious");
    const QString target = path(QStringLiteral("target"));
    // Links to the victim sit under the names target.<pid>-<n>.part for n from 0 to 2.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(QFile::link(victim, target + QStringLiteral(".%1-%2.part").arg(::getpid()).arg(n)));

    ASSERT_TRUE(SaveFileWhole(target, "new contents").ok());
    // The victim keeps its bytes, and target is a new regular file rather than a link.
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    EXPECT_TRUE(S_ISREG(modeOf(target)));
    EXPECT_EQ(ReadFileBytes(target), "new contents");
}

TEST_F(FileSafety, SaveKeepsTheOldModeAndLeavesNoTemporaryFile)
{
    write(QStringLiteral("shared"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("shared"))).constData(), 0640), 0);
    ASSERT_TRUE(SaveFileWhole(path(QStringLiteral("shared")), "new").ok());
    EXPECT_EQ(modeOf(path(QStringLiteral("shared"))) & 07777, 0640u);
    // Only the saved file remains, so no temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("shared")});

    // A missing parent folder fails with the system's not-found text.
    const PlatformStatus failed = SaveFileWhole(path(QStringLiteral("missing/file")), "x");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.text, QStringLiteral("The system cannot find the file specified."));
}

TEST_F(FileSafety, PrivateFoldersAreMadeWithTheirParents)
{
    const QString deep = path(QStringLiteral("a/b/c"));
    ASSERT_TRUE(CreatePrivateFolders(deep));
    // Every level, parents included, must be 0700.
    for (const char* folder : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(modeOf(path(QString::fromLatin1(folder))) & 0777, 0700u) << folder;
    EXPECT_TRUE(CreatePrivateFolders(deep)) << "an existing folder is fine";
    write(QStringLiteral("plain"), "");
    // A regular file in the way fails the call.
    EXPECT_FALSE(CreatePrivateFolders(path(QStringLiteral("plain/sub"))));
}

}  // namespace
