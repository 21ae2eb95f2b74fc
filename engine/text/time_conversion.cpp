/*
 * Converts between Unix seconds, 100-nanosecond file-time ticks, local wall-clock readings and Qt
 * date-times. Values past either end of the file-time range are clamped rather than wrapped. Local
 * conversions either read the same calendar fields in the local zone or pass them to the C
 * library's mktime. Display text goes through one DisplayTimeText object per thread.
 */
#include "engine/text/time_conversion.h"

#include "engine/text/display_time_text.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

// This is the largest Unix time whose whole seconds fit in a file time: 1,844,674,407,370 seconds
// since 1601, less the gap from 1601 to 1970.
constexpr qint64 kMaxUnixTimeInFileTime =
    qint64(std::numeric_limits<FileTime>::max() / kFileTimeTicksPerSecond) - kSecondsFrom1601To1970;

// The same wall-clock fields read as local time.
qint64 WallClockAsLocal(qint64 wallClockSeconds)
{
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(wallClockSeconds, Qt::UTC);
    // Example in a zone eight hours east of UTC: 0 is read as 1970-01-01 00:00, and those fields
    // taken as local time give -28,800.
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime).toSecsSinceEpoch();
}

}  // namespace

qint64 GetNowUnixTime()
{
    return QDateTime::currentSecsSinceEpoch();
}

qint64 FileTimeToUnixTime(FileTime fileTime)
{
    const quint64 epoch = quint64(kSecondsFrom1601To1970) * kFileTimeTicksPerSecond;
    // Example: the 1970 epoch's ticks plus 15,000,000 give 1, because the half second is dropped.
    return fileTime < epoch ? 0 : qint64((fileTime - epoch) / kFileTimeTicksPerSecond);
}

FileTime UnixTimeToFileTime(qint64 unixTime)
{
    if (unixTime <= -kSecondsFrom1601To1970)
        return 0;
    // The clamp keeps the product below the largest quint64. The upper result is a whole number of
    // seconds, not the largest tick count.
    if (unixTime >= kMaxUnixTimeInFileTime)
        return FileTime(kMaxUnixTimeInFileTime + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond;
    return FileTime(unixTime + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond;
}

FileTime LocalUnixTimeToFileTime(qint64 localUnixTime)
{
    return UnixTimeToFileTime(WallClockAsLocal(localUnixTime));
}

qint64 LocalFileTimeToUnixTime(qint64 localUnixTime)
{
    return FileTimeToUnixTime(LocalUnixTimeToFileTime(localUnixTime));
}

qint64 CombineDateAndTimeToUnixTime(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid())
        return 0;
    return std::max<qint64>(0, QDateTime(date, time, Qt::UTC).toSecsSinceEpoch());
}

std::tm BrokenDownTime(QDate date, QTime time)
{
    std::tm fields {};
    fields.tm_year = date.year() - 1900;
    fields.tm_mon = date.month() - 1;
    fields.tm_mday = date.day();
    fields.tm_hour = time.hour();
    fields.tm_min = time.minute();
    fields.tm_sec = time.second();
    // Qt numbers Monday 1 to Sunday 7, while the C fields run Sunday 0 to Saturday 6, so the
    // modulo turns Sunday's 7 into 0.
    fields.tm_wday = date.dayOfWeek() % 7;
    fields.tm_yday = date.dayOfYear() - 1;
    fields.tm_isdst = -1;
    return fields;
}

qint64 LocalWallClockToUnixTime(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid())
        return 0;
    std::tm wallClock = BrokenDownTime(date, time);
    const std::time_t seconds = std::mktime(&wallClock);
    return seconds > 0 ? qint64(seconds) : 0;
}

QDateTime FileTimeToLocalSystemTime(qint64 unixTime)
{
    if (unixTime <= -kSecondsFrom1601To1970 || unixTime >= kMaxUnixTimeInFileTime)
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(unixTime, Qt::LocalTime);
}

QDateTime FileTimeToLocalCTime(qint64 unixTime)
{
    QDateTime local = FileTimeToLocalSystemTime(unixTime);
    if (local.isValid() && local.date().year() >= 1970 && local.date().year() <= 3000)
        return local;
    return QDateTime(QDate(2999, 12, 1), QTime(23, 59, 59), Qt::LocalTime);
}

qint64 FileTimeToLocalCTimeSeconds(qint64 unixTime)
{
    // Two days inside either end of the years 1970 to 3000 in UTC: more than any zone's offset.
    constexpr qint64 kFirstCertain = 2 * 86'400;
    constexpr qint64 kLastCertain = 32'535'043'200;  // 3000-12-30 00:00 UTC
    // Inside this window the year check cannot fail, and converting through QDateTime gives back
    // the same seconds, so the zone is skipped. Example: 100 lies outside; in a zone west of UTC
    // it is a 1969 date, so the 2999 fallback's seconds come back.
    if (unixTime >= kFirstCertain && unixTime < kLastCertain)
        return unixTime;
    return FileTimeToLocalCTime(unixTime).toSecsSinceEpoch();
}

namespace {

DisplayTimeText& ThreadDisplayTimeText()
{
    // Because of thread_local, each thread gets its own instance, built on first use there, so
    // calls from different threads never share one.
    static thread_local DisplayTimeText display;
    return display;
}

}  // namespace

QString FormatFileTimeForDisplay(qint64 unixTime)
{
    return ThreadDisplayTimeText().Format(unixTime);
}

void AppendFileTimeForDisplay(QString& out, qint64 unixTime)
{
    ThreadDisplayTimeText().AppendTo(out, unixTime);
}

FileTime ShiftFileTime(qint64 deltaSeconds, FileTime fileTime, bool negative)
{
    const quint64 wholeSeconds = fileTime / kFileTimeTicksPerSecond;
    const quint64 maxSeconds = std::numeric_limits<FileTime>::max() / kFileTimeTicksPerSecond;
    const quint64 magnitude = deltaSeconds < 0 ? quint64(0) - quint64(deltaSeconds) : quint64(deltaSeconds);
    // The negative flag flips the delta's sign. Example: a file time of 2.5 seconds with delta 3
    // and negative true subtracts, and since 3 exceeds 2 whole seconds the result is 0. Delta -3
    // with negative true adds instead, giving 50,000,000.
    const bool subtract = negative != (deltaSeconds < 0);
    quint64 seconds;
    if (subtract)
        seconds = magnitude > wholeSeconds ? 0 : wholeSeconds - magnitude;
    else
        seconds = magnitude > maxSeconds - wholeSeconds ? maxSeconds : wholeSeconds + magnitude;
    return seconds * kFileTimeTicksPerSecond;
}
