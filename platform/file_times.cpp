/*
 * Reads and sets a file's access, modification and birth times, and reads its size, through statx
 * and utimensat on paths taken from the working folder. atFlags turns LinkHandling into
 * AT_SYMLINK_NOFOLLOW when a symbolic link itself is meant.
 */
#include "platform/file_times.h"

#include "platform/fileops/system_error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

FileTimestamp fromStatx(const struct statx_timestamp& stamp)
{
    return {stamp.tv_sec, stamp.tv_nsec};
}

struct timespec toTimespec(const std::optional<FileTimestamp>& time)
{
    // A time not given becomes UTIME_OMIT, which utimensat leaves as it is.
    if (!time)
        return {0, UTIME_OMIT};
    return {static_cast<time_t>(time->seconds), static_cast<long>(time->nanoseconds)};
}

int atFlags(LinkHandling links)
{
    return links == LinkHandling::NoFollow ? AT_SYMLINK_NOFOLLOW : 0;
}

}  // namespace

PlatformStatus readFileTimes(const QByteArray& path, FileTimes& times, LinkHandling links)
{
    struct statx info { };
    const unsigned mask = STATX_ATIME | STATX_MTIME | STATX_BTIME;
    if (::statx(AT_FDCWD, path.constData(), AT_STATX_SYNC_AS_STAT | atFlags(links), mask, &info) != 0)
        return systemErrorStatus(errno);
    times.accessed = fromStatx(info.stx_atime);
    times.modified = fromStatx(info.stx_mtime);
    // Cleared first so that a reused FileTimes keeps no birth time from an earlier call; it is
    // filled only when the kernel marks STATX_BTIME as returned.
    times.created.reset();
    if (info.stx_mask & STATX_BTIME)
        times.created = fromStatx(info.stx_btime);
    return PlatformStatus::success();
}

PlatformStatus writeFileTimes(const QByteArray& path, const std::optional<FileTimestamp>& created,
                              const std::optional<FileTimestamp>& accessed,
                              const std::optional<FileTimestamp>& modified, LinkHandling links)
{
    // Checked before anything else, so a call asking for a birth time changes no other time
    // either.
    if (created)
        return PlatformStatus::failure(ENOTSUP, QStringLiteral("The creation time of a file cannot be "
                                                               "changed on this system."));
    // Nothing asked for: success without touching the file.
    if (!accessed && !modified)
        return PlatformStatus::success();
    const struct timespec stamps[2] = {toTimespec(accessed), toTimespec(modified)};
    if (::utimensat(AT_FDCWD, path.constData(), stamps, atFlags(links)) != 0)
        return systemErrorStatus(errno);
    return PlatformStatus::success();
}

PlatformStatus readFileSize(const QByteArray& path, std::uint64_t& size)
{
    struct statx info { };
    if (::statx(AT_FDCWD, path.constData(), AT_STATX_SYNC_AS_STAT, STATX_SIZE | STATX_TYPE, &info) != 0)
        return systemErrorStatus(errno);
    // A folder is refused with EISDIR even though statx reported a size for it.
    if (S_ISDIR(info.stx_mode))
        return systemErrorStatus(EISDIR);
    size = info.stx_size;
    return PlatformStatus::success();
}
