/*
 * Checks system and file facts on Linux: the platform report, the program's version block and
 * library version lookups, and file sizes and times. It also checks the conversion between Unix
 * seconds and 100-nanosecond ticks counted from 1601. Expected times are built with the
 * 11,644,473,600-second offset between the two epochs.
 */
#include "app/core/file_facts.h"
#include "app/core/file_time_conversion.h"
#include "app/core/module_version.h"
#include "app/core/system_info.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(SystemInfo, LinuxIsNoWindowsFamily)
{
    SystemInfo info;
    // On Linux every Windows-family check is false, while the shell-version check is true.
    EXPECT_FALSE(info.IsWindows98());
    EXPECT_FALSE(info.IsWin32s());
    EXPECT_FALSE(info.IsNT());
    EXPECT_EQ(info.GetPlatformId(), SystemInfo::kPlatformLinux);
    EXPECT_GE(info.GetMajorVersion(), 3);
    EXPECT_TRUE(info.IsShellVersionAbove471());
    char16_t buffer[8];
    // With room for 8 units, at most 7 characters are copied and then a terminator, matching the
    // first 7 characters of VersionText.
    info.CopyVersionText(buffer, 8);
    EXPECT_EQ(QString::fromUtf16(buffer), info.VersionText().left(7));
}

TEST(ModuleVersion, ProgramBlockAndMissingModules)
{
    CModuleVersion version;
    // Before LoadVersionInfo, every value reads as empty.
    EXPECT_EQ(version.GetValue(QStringLiteral("ProductName")), QString());
    ASSERT_TRUE(version.LoadVersionInfo());
    EXPECT_EQ(version.GetValue(QStringLiteral("ProductName")), QStringLiteral("Quillmark"));
    EXPECT_FALSE(version.GetValue(QStringLiteral("ProductVersion")).isEmpty());
    EXPECT_FALSE(version.GetValue(QStringLiteral("LegalCopyright")).isEmpty());
    EXPECT_EQ(version.GetValue(QStringLiteral("NoSuchKey")), QString());
    EXPECT_EQ(version.FixedInfo().dwSignature, kFixedFileInfoSignature);
    // A failed load of another module clears the values loaded before it.
    EXPECT_FALSE(version.LoadVersionInfo(QStringLiteral("other.dll")));
    EXPECT_EQ(version.GetValue(QStringLiteral("ProductName")), QString());

    DLLVERSIONINFO info;
    EXPECT_FALSE(GetDllVersion(QStringLiteral("libqmk-not-there.so"), info));
    // The library loads, but the version lookup fails because it does not export the function.
    EXPECT_FALSE(GetDllVersion(QStringLiteral("libc.so.6"), info));  // no such export
}

TEST(FileFacts, SizesAndTimes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    file.close();
    // Access time is one second mark plus 500 ns; modification time is the same second mark with
    // no nanoseconds.
    const timespec stamps[2] = {{1'000'000'000, 500}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), stamps, 0), 0);

    quint64 size = 0;
    EXPECT_TRUE(GetFileSizeByName(path, size));
    EXPECT_EQ(size, 1234u);
    // A folder has no file size, so the lookup by name fails, as it does for a missing path.
    EXPECT_FALSE(GetFileSizeByName(dir.path(), size));
    EXPECT_FALSE(GetFileSizeByName(dir.filePath(QStringLiteral("missing")), size));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    size = 0;
    EXPECT_TRUE(GetFileSizeByHandle(fd, size));
    EXPECT_EQ(size, 1234u);
    ::close(fd);
    EXPECT_FALSE(GetFileSizeByHandle(-1, size));

    quint64 created = 0, accessed = 0, written = 0;
    ASSERT_TRUE(GetFileTimesByName(path, created, accessed, written));
    // 1e9 Unix seconds plus 11,644,473,600 seconds, times 10^7 ticks per second, gives the
    // modification time in ticks.
    EXPECT_EQ(written, (1'000'000'000ULL + 11'644'473'600ULL) * 10'000'000ULL);
    // 500 ns is 5 ticks of 100 ns, so the access time is 5 ticks after the modification time.
    EXPECT_EQ(accessed, written + 5);
    // Unlike the size lookup, time lookup works on a folder.
    EXPECT_TRUE(GetFileTimesByName(dir.path(), created, accessed, written));
}

TEST(FileTimeConversion, BothDirections)
{
    quint64 fileTime = 1;
    UnixTimeToFileTime(0, fileTime);
    EXPECT_EQ(fileTime, 116'444'736'000'000'000ULL);
    // One second before 1601 falls below zero and comes out as 0.
    UnixTimeToFileTime(-11'644'473'601LL, fileTime);
    EXPECT_EQ(fileTime, 0u);

    const struct {
        quint64 fileTime;
        qint64 seconds;
        qint64 ticks;
    } cases[] = {
        {116'444'736'000'000'000ULL, 0, 0},
        {116'444'736'012'345'678ULL, 1, 2'345'678},
        {100, 0, 0},  // before 1970
        {0xFFFFFFFFFFFFFFFFULL, 0, 0},  // negative as stored
    };
    for (const auto& c : cases) {
        qint64 seconds = -1, ticks = -1;
        FileTimeToUnixTimeEx(c.fileTime, seconds, &ticks);
        EXPECT_EQ(seconds, c.seconds) << c.fileTime;
        EXPECT_EQ(ticks, c.ticks) << c.fileTime;
    }
}
