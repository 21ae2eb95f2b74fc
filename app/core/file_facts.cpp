/*
 * Reads file sizes and times through the platform layer. Times become 100-ns counts since 1601 by
 * way of UnixTimeToFileTime, with the nanoseconds added in 100-ns units. Nothing is cached between
 * calls.
 */
#include "app/core/file_facts.h"

#include "app/core/file_time_conversion.h"
#include "platform/file_times.h"
#include "platform/name_bytes.h"

#include <sys/stat.h>

namespace {

quint64 toFileTime(const FileTimestamp& time)
{
    quint64 value = 0;
    UnixTimeToFileTime(time.seconds, value);
    // The nanoseconds are truncated to whole ticks, e.g. 1,234,567 ns adds 12,345.
    return value + time.nanoseconds / 100;
}

}  // namespace

bool GetFileSizeByHandle(int fd, quint64& size)
{
    struct stat info { };
    // A negative descriptor is rejected before fstat is called.
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return false;
    size = static_cast<quint64>(info.st_size);
    return true;
}

bool GetFileSizeByName(const QString& path, quint64& size)
{
    std::uint64_t bytes = 0;
    if (!readFileSize(NameBytes(path), bytes).ok())
        return false;
    size = bytes;
    return true;
}

bool GetFileTimesByName(const QString& path, quint64& created, quint64& accessed, quint64& written)
{
    FileTimes times;
    if (!readFileTimes(NameBytes(path), times).ok())
        return false;
    // A missing creation time gives 0, while the access and write times are always converted.
    created = times.created ? toFileTime(*times.created) : 0;
    accessed = toFileTime(times.accessed);
    written = toFileTime(times.modified);
    return true;
}
