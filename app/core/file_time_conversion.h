#pragma once

#include <QtGlobal>

// FILETIME values count 100-ns intervals since 1601-01-01 UTC.
inline constexpr qint64 kFileTimeUnixEpoch = 116'444'736'000'000'000LL;

// (seconds + 11,644,473,600) × 10,000,000; times before 1601 give 0.
void UnixTimeToFileTime(qint64 seconds, quint64& fileTime);
// Seconds since 1970 and the remaining 100-ns ticks; a FILETIME before 1970 gives 0.
void FileTimeToUnixTimeEx(quint64 fileTime, qint64& seconds, qint64* ticks);
