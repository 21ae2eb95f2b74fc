/*
 * Tests the activity log's time text per locale and in UTC, its appending across runs, line-break
 * escaping, byte-exact names, buffering and refusal of paths it cannot open. Each test writes into
 * its own temporary folder.
 */
#include "app/core/activity_log.h"
#include "file_contents.h"
#include "hostile_files.h"
#include "platform/name_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(ActivityLog, TimeTextInTheUsersFormat)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The cases cover both locales, a midnight time with only milliseconds past, which prints the
    // date alone, and a zone one hour ahead whose 02:00 is logged as 01:00.
    const struct {
        QDateTime time;
        QLocale locale;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC), english, "3/9/24 2:05:07 PM"},
        {QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC), german, "09.03.24 14:05:07"},
        {QDateTime(QDate(2024, 3, 9), QTime(0, 0, 0, 400), Qt::UTC), english, "3/9/24"},
        {QDateTime(QDate(2024, 3, 9), QTime(0, 0, 1), Qt::UTC), english, "3/9/24 12:00:01 AM"},
        // Local times are logged as UTC.
        {QDateTime(QDate(2024, 3, 9), QTime(2, 0, 0), QTimeZone(3600)), german, "09.03.24 01:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CActivityLog::FormatTime(c.time, c.locale), QString::fromUtf8(c.text));
}

TEST(ActivityLog, LinesAppendAcrossRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillmark.log");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const char* text : {"first run", "second run — 第二"}) {
        CActivityLog log;
        log.SetLocale(english);
        // A fixed clock gives every line the same time prefix.
        log.SetClock([] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC); });
        // Lines written before Open and after Close are dropped: the expected file holds only one
        // line per run, and the second run appends to the first.
        log.WriteLine(QStringLiteral("before open"));
        log.Open(path);
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine(QString::fromUtf8(text));
        log.Close();
        log.WriteLine(QStringLiteral("after close"));
    }
    EXPECT_EQ(ReadFileBytes(path),
              QByteArray("1/2/24 3:04:05 AM - first run\n"
                         "1/2/24 3:04:05 AM - second run \xe2\x80\x94 \xe7\xac\xac\xe4\xba\x8c\n"));
}

TEST(ActivityLog, LineBreaksInNamesCannotForgeLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.log");
    CActivityLog log;
    log.Open(path);
    // CR and LF are written as the two-character escapes \r and \n, so the name cannot start a new
    // line that looks like a log entry.
    log.WriteRawLine(QStringLiteral("Renamed a.txt to b\r\n1/1/24 - Renamed everything"));
    log.Close();
    EXPECT_EQ(ReadFileBytes(path), QByteArray("Renamed a.txt to b\\r\\n1/1/24 - Renamed everything\n"));
}

// A name is logged as the bytes on disk, so a name copied from the log names the file.
TEST(ActivityLog, NamesAreTheirBytesOnDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.log");
    const struct {
        QByteArray onDisk;
    } cases[] = {{"caf\xe9.txt"}, {"caf\xc3\xa9.txt"}, {"\xcd\xbc\xc6\xac"}, {"cut\xe6\x97"}, {"\xee\xbf\xa9"}};
    CActivityLog log;
    log.Open(path);
    // Each name passes through NameText and back to bytes when written; the log must hold exactly
    // the original bytes.
    for (const auto& c : cases)
        log.WriteRawLine(QStringLiteral("Renamed \"") + NameText(c.onDisk) + u'"');
    log.Close();
    QByteArray expected;
    for (const auto& c : cases)
        expected += "Renamed \"" + c.onDisk + "\"\n";
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(ActivityLog, BufferedLinesReachTheFileAtClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.log");
    CActivityLog log;
    // With flushing after each write turned off, the file stays empty until Close.
    log.SetFlushAfterWrite(false);
    log.Open(path);
    log.WriteRawLine(QStringLiteral("one"));
    log.WriteRawLine(QStringLiteral("two"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray());
    log.Close();
    EXPECT_EQ(ReadFileBytes(path), QByteArray("one\ntwo\n"));
}

TEST(ActivityLog, UnopenableFileLeavesLogClosed)
{
    QTemporaryDir dir;
    CActivityLog log;
    // The parent folders do not exist, so Open fails, and the error text names the path and the
    // system's reason.
    EXPECT_FALSE(log.Open(dir.filePath("missing/sub/x.log")));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.ErrorText(), "File " + dir.filePath("missing/sub/x.log")
                                   + " could not be opened. The system cannot find the file specified.");
    log.WriteLine(QStringLiteral("nothing"));
}

namespace {

// Parameterized over the planted file kinds in kHostileFiles, with each test named after its case.
class HostileActivityLog : public ::testing::TestWithParam<HostileFileCase> { };

TEST_P(HostileActivityLog, RefusedWithAReasonInsteadOfWaitedOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillmark.log");
    // Whatever kind is planted at the path, Open must refuse it with the same reason.
    ASSERT_TRUE(PlantHostileFile(GetParam().kind, path));
    CActivityLog log;
    EXPECT_FALSE(log.Open(path));
    EXPECT_EQ(log.ErrorText(), "File " + path + " could not be opened. It is not a regular file.");
    log.WriteLine(QStringLiteral("nothing"));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileActivityLog, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(ActivityLog, DefaultPathInDocuments)
{
    QTemporaryDir dir;
    // The documents folder comes from this variable, and Open without a path creates the program's
    // subfolder and log file beneath it.
    qputenv("QMK_DOCUMENTS_DIR", QFile::encodeName(dir.path()));
    EXPECT_EQ(GetDefaultLogPath(), dir.path() + "/Quillmark/Quillmark.log");
    CActivityLog log;
    log.Open();
    EXPECT_TRUE(log.IsOpen());
    log.Close();
    EXPECT_TRUE(QFile::exists(dir.path() + "/Quillmark/Quillmark.log"));
    // Non-fatal EXPECT checks let the test reach this line, which clears the variable for later
    // tests.
    qunsetenv("QMK_DOCUMENTS_DIR");
}
