/*
 * Checks that writeFileTimes and readFileTimes round-trip access and modification times to the
 * nanosecond, and that std::nullopt leaves a time as it is. Asking for a creation time, the first
 * time argument, refuses the whole call with ENOTSUP. readFileSize reports a file's byte count and
 * EISDIR for a folder, and a missing path gives ENOENT.
 */
#include "platform/file_times.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileTimes, ModifiedAndAccessedRoundTrip)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("t.txt"));
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();

    // 123456789 nanoseconds shows that sub-second precision survives the round trip.
    const FileTimestamp modified {1'000'000'000, 123'456'789};
    const FileTimestamp accessed {1'100'000'000, 0};
    ASSERT_TRUE(writeFileTimes(path, std::nullopt, accessed, modified).ok());
    FileTimes times;
    ASSERT_TRUE(readFileTimes(path, times).ok());
    EXPECT_EQ(times.modified, modified);
    EXPECT_EQ(times.accessed, accessed);

    // Only the given time changes.
    ASSERT_TRUE(writeFileTimes(path, std::nullopt, std::nullopt, FileTimestamp {5, 0}).ok());
    readFileTimes(path, times);
    EXPECT_EQ(times.modified, (FileTimestamp {5, 0}));
    EXPECT_EQ(times.accessed, accessed);

    std::uint64_t size = 0;
    ASSERT_TRUE(readFileSize(path, size).ok());
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(readFileSize(QFile::encodeName(dir.path()), size).code, EISDIR);
}

TEST(FileTimes, CreationTimeIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path());
    FileTimes before;
    ASSERT_TRUE(readFileTimes(path, before).ok());
    // The creation time fails the call even though the other two times could have been set.
    const PlatformStatus status =
        writeFileTimes(path, FileTimestamp {1, 0}, FileTimestamp {2, 0}, FileTimestamp {3, 0});
    EXPECT_EQ(status.code, ENOTSUP);
    EXPECT_FALSE(status.text.isEmpty());
    FileTimes after;
    readFileTimes(path, after);
    // The modification time is unchanged, so nothing was applied in part.
    EXPECT_EQ(after.modified, before.modified);
}

TEST(FileTimes, MissingFileReportsError)
{
    FileTimes times;
    EXPECT_EQ(readFileTimes("/nonexistent/qmk", times).code, ENOENT);
    // An empty access time is passed so the failure can only come from the path.
    EXPECT_EQ(writeFileTimes("/nonexistent/qmk", std::nullopt, FileTimestamp {}, std::nullopt).code, ENOENT);
}
