/*
 * Converts between Unix seconds and 100-ns counts from 1601, which are offset by 11,644,473,600
 * seconds. Out-of-range values clamp at both ends instead of wrapping.
 */
#include "app/core/file_time_conversion.h"

#include <algorithm>
#include <limits>

void UnixTimeToFileTime(qint64 seconds, quint64& fileTime)
{
    constexpr qint64 kEpochSeconds = 11'644'473'600LL;
    // The latest second whose tick count still fits in a signed 64-bit value; later times are
    // clamped to it.
    constexpr qint64 kLatestSeconds = (std::numeric_limits<qint64>::max() / 10'000'000) - kEpochSeconds;
    if (seconds < -kEpochSeconds) {
        fileTime = 0;
        return;
    }
    fileTime = static_cast<quint64>(std::min(seconds, kLatestSeconds) + kEpochSeconds) * 10'000'000ULL;
}

void FileTimeToUnixTimeEx(quint64 fileTime, qint64& seconds, qint64* ticks)
{
    // Read as the signed 64-bit count it is stored in: anything before 1970 gives 0.
    const qint64 signedTime = static_cast<qint64>(fileTime);
    // Casting to signed makes counts with the top bit set negative, so they also give 0.
    const qint64 sinceEpoch = signedTime < kFileTimeUnixEpoch ? 0 : signedTime - kFileTimeUnixEpoch;
    // E.g. kFileTimeUnixEpoch + 15,000,000 gives 1 second and 5,000,000 ticks.
    seconds = sinceEpoch / 10'000'000;
    if (ticks)
        *ticks = sinceEpoch % 10'000'000;
}
