#pragma once

#include "platform/link_handling.h"
#include "platform/platform_status.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// A point in time as seconds and nanoseconds since 1970-01-01 UTC.
struct FileTimestamp {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;

    friend bool operator==(const FileTimestamp&, const FileTimestamp&) = default;
};

struct FileTimes {
    // Empty where the file system keeps no birth time.
    std::optional<FileTimestamp> created;
    FileTimestamp accessed;
    FileTimestamp modified;
};

// Paths are native byte strings; symbolic links are followed unless said otherwise.
PlatformStatus readFileTimes(const QByteArray& path, FileTimes& times, LinkHandling links = LinkHandling::Follow);

// Sets the given times and leaves the others. Linux cannot set a birth time: asking for one
// fails with ENOTSUP before anything is changed.
PlatformStatus writeFileTimes(const QByteArray& path, const std::optional<FileTimestamp>& created,
                              const std::optional<FileTimestamp>& accessed,
                              const std::optional<FileTimestamp>& modified, LinkHandling links = LinkHandling::Follow);

// The size in bytes of a file; EISDIR for a folder. Symbolic links are followed.
PlatformStatus readFileSize(const QByteArray& path, std::uint64_t& size);
