/*
 * Tests conversions between file times (ticks counted from 1601) and Unix seconds, shifting of
 * file times, and local-time conversion and display. The local tests set a fixed European zone
 * through TZ before each test, so the daylight-saving changes fall on known dates. The constants
 * below let cases be written as tick offsets from the Unix epoch.
 */
#include "engine/text/time_conversion.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

constexpr FileTime kTicks = kFileTimeTicksPerSecond;
// The file time of 1970-01-01 00:00 UTC, built from the seconds between the two epochs.
constexpr FileTime kEpoch = FileTime(kSecondsFrom1601To1970) * kTicks;

// A POSIX zone string needs no time-zone database on the machine.
class LocalTimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Central European time: one hour ahead of UTC, two in summer, changing on the last Sunday
        // of March and back at 03:00 on the last Sunday of October. tzset must follow so the C
        // library picks up the new variable.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
};

TEST(TimeConversion, FileTimeAndUnixTime)
{
    // A time one second before 1970 reads as 0. Partial seconds are dropped, so 1.5 seconds past
    // the epoch reads as 1.
    EXPECT_EQ(FileTimeToUnixTime(kEpoch - kTicks), 0);
    EXPECT_EQ(FileTimeToUnixTime(kEpoch + kTicks), 1);
    EXPECT_EQ(FileTimeToUnixTime(kEpoch + kTicks + kTicks / 2), 1);
    EXPECT_EQ(UnixTimeToFileTime(1), kEpoch + kTicks);
    // A Unix time before 1601 is held at file time 0.
    EXPECT_EQ(UnixTimeToFileTime(-kSecondsFrom1601To1970 - 5), 0u);
    // Far futures are held at the last whole second a file time can hold, never wrapped round.
    EXPECT_EQ(UnixTimeToFileTime(std::numeric_limits<qint64>::max()), UnixTimeToFileTime(4'000'000'000'000));
    EXPECT_GT(UnixTimeToFileTime(4'000'000'000'000), UnixTimeToFileTime(10'000'000'000));
    // Milliseconds are dropped, so one day and one second gives 86401. An invalid date gives 0.
    EXPECT_EQ(CombineDateAndTimeToUnixTime(QDate(1970, 1, 2), QTime(0, 0, 1, 999)), 86'401);
    EXPECT_EQ(CombineDateAndTimeToUnixTime(QDate(), QTime(1, 0)), 0);
}

TEST(TimeConversion, ShiftFileTimeInPlainTicks)
{
    // The extra 1234 ticks are not kept by the shifts below: each result equals a whole-second
    // file time.
    const FileTime start = UnixTimeToFileTime(1'000'000) + 1234;
    // The boolean picks the direction: true subtracts the seconds and false adds them. A negative
    // count with false moves backwards.
    EXPECT_EQ(ShiftFileTime(3600, start, true), UnixTimeToFileTime(1'000'000 - 3600));
    EXPECT_EQ(ShiftFileTime(3600, start, false), UnixTimeToFileTime(1'000'000 + 3600));
    EXPECT_EQ(ShiftFileTime(-60, start, false), UnixTimeToFileTime(1'000'000 - 60));
    // No 1970 to 3000 window: dates before 1970 and past 3000 move as well.
    EXPECT_EQ(ShiftFileTime(10, 5 * kTicks, false), 15 * kTicks);
    // Moving 5 seconds back by 10 stops at 0 rather than wrapping.
    EXPECT_EQ(ShiftFileTime(10, 5 * kTicks, true), 0u);
    const FileTime year4000 = UnixTimeToFileTime(64'060'588'800);
    EXPECT_EQ(ShiftFileTime(86'400, year4000, false), year4000 + 86'400 * kTicks);
    // Even a shift far past the range still lands on a whole second.
    EXPECT_EQ(ShiftFileTime(std::numeric_limits<qint64>::max(), year4000, false) % kTicks, 0u);
}

TEST_F(LocalTimeTest, LocalWallClockTimes)
{
    // Noon on 1 July read as local wall-clock seconds. The zone is two hours ahead in summer, so
    // the UTC moment is two hours earlier.
    const qint64 wallClock = QDateTime(QDate(2021, 7, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    EXPECT_EQ(LocalFileTimeToUnixTime(wallClock), wallClock - 2 * 3600);
    EXPECT_EQ(LocalUnixTimeToFileTime(wallClock), UnixTimeToFileTime(wallClock - 2 * 3600));

    // The other direction takes a UTC moment and yields 14:00 local.
    const QDateTime local = FileTimeToLocalSystemTime(wallClock);
    EXPECT_EQ(local.time(), QTime(14, 0));
}

TEST_F(LocalTimeTest, LocalCTimeStopsAtTheYear3000)
{
    // A date past the year 3000 comes back as the fixed local time 2999-12-01 23:59:59.
    const qint64 year3001 = QDateTime(QDate(3001, 6, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const QDateTime clamped = FileTimeToLocalCTime(year3001);
    EXPECT_EQ(clamped.date(), QDate(2999, 12, 1));
    EXPECT_EQ(clamped.time(), QTime(23, 59, 59));
    // One day past the epoch is still 1970-01-02 locally, one hour ahead of UTC.
    EXPECT_EQ(FileTimeToLocalCTime(86'400).date(), QDate(1970, 1, 2));
}

// The moment as seconds, read without the zone far from the ends of those years, is the local time's own on
// both sides of each daylight-saving change and near both ends.
TEST_F(LocalTimeTest, LocalCTimeSecondsAreTheLocalTimesMoment)
{
    const auto utc = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
    };
    const qint64 year3001 = utc(3001, 6, 1, 0, 0);
    // The list covers the first seconds after the epoch, both sides of each 2021 change, the
    // repeated local hour at 01:30 UTC in October, and the last hours before and after the
    // year-3000 limit.
    for (const qint64 time : {qint64(1), qint64(3600), qint64(2 * 86'400 - 1), qint64(2 * 86'400),
                              utc(2021, 3, 28, 0, 59), utc(2021, 3, 28, 1, 0), utc(2021, 10, 31, 0, 59),
                              utc(2021, 10, 31, 1, 0), utc(2021, 10, 31, 1, 30), utc(3000, 12, 29, 23, 59),
                              utc(3000, 12, 30, 0, 0), utc(3000, 12, 31, 22, 59), utc(3000, 12, 31, 23, 0), year3001}) {
        EXPECT_EQ(FileTimeToLocalCTimeSeconds(time), FileTimeToLocalCTime(time).toSecsSinceEpoch()) << time;
    }
    // A moment in the hour before the autumn change comes back unchanged.
    EXPECT_EQ(FileTimeToLocalCTimeSeconds(utc(2021, 10, 31, 0, 30)), utc(2021, 10, 31, 0, 30));
    // Past the limit, the result is the moment of the clamped local time.
    EXPECT_EQ(FileTimeToLocalCTimeSeconds(utc(3000, 12, 31, 23, 0)),
              QDateTime(QDate(2999, 12, 1), QTime(23, 59, 59), Qt::LocalTime).toSecsSinceEpoch());
}

TEST_F(LocalTimeTest, DisplayTextHoldsDateAndSeconds)
{
    const qint64 time = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime).toSecsSinceEpoch();
    const QString text = FormatFileTimeForDisplay(time);
    // The display format depends on the locale, so only the seconds and the two-digit year are
    // checked. A time too large to show gives an empty string.
    EXPECT_TRUE(text.contains(QStringLiteral("07"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("21"))) << text.toStdString();
    EXPECT_EQ(FormatFileTimeForDisplay(std::numeric_limits<qint64>::max()), QString());
}

}  // namespace
