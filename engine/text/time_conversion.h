#pragma once

#include <QDateTime>
#include <QString>

#include <ctime>

// Unix time: signed seconds since 1970-01-01 UTC, 0 meaning "none".
// File time: 100-nanosecond ticks since 1601-01-01 UTC, the unit stored files and undo entries use.
using FileTime = quint64;

inline constexpr qint64 kFileTimeTicksPerSecond = 10'000'000;
inline constexpr qint64 kSecondsFrom1601To1970 = 11'644'473'600;

qint64 GetNowUnixTime();
// Times before 1970 give 0; the sub-second rest is dropped.
qint64 FileTimeToUnixTime(FileTime fileTime);
// Clamped to the range a file time can hold.
FileTime UnixTimeToFileTime(qint64 unixTime);
// The seconds are a local wall-clock time; the result is the UTC file time of that moment.
FileTime LocalUnixTimeToFileTime(qint64 localUnixTime);
qint64 LocalFileTimeToUnixTime(qint64 localUnixTime);
// The date of one value and the time of day of the other, taken as UTC; 0 when either is invalid.
qint64 CombineDateAndTimeToUnixTime(QDate date, QTime time);
// The date and time as the C library's fields, daylight saving time left for the library to find.
std::tm BrokenDownTime(QDate date, QTime time);
// The date and time as the local clock shows them, in seconds since 1970; a time that a clock change skipped
// counts as the time it becomes. 0 when either is invalid or the moment lies before 1970.
qint64 LocalWallClockToUnixTime(QDate date, QTime time);
// The moment in local time; invalid when the time cannot be broken down.
QDateTime FileTimeToLocalSystemTime(qint64 unixTime);
// As above, but held to the years 1970 to 3000: anything else gives 2999-12-01 23:59:59 local time.
QDateTime FileTimeToLocalCTime(qint64 unixTime);
// That moment as Unix time: the time itself whenever no zone can take it out of those years, so the
// zone is consulted only near their ends.
qint64 FileTimeToLocalCTimeSeconds(qint64 unixTime);
// Local short date, one blank, local time with seconds.
QString FormatFileTimeForDisplay(qint64 unixTime);
// The same text added to `out`.
void AppendFileTimeForDisplay(QString& out, qint64 unixTime);
// Moves a file time by whole seconds, dropping its sub-second part; clamped to the file-time range.
FileTime ShiftFileTime(qint64 deltaSeconds, FileTime fileTime, bool negative);
