/*
 * Writes files whole through a temporary sibling and a rename, and creates chains of private
 * folders. The helpers build paths in fixed buffers without allocating, so they can run where only
 * async-signal-safe calls are allowed. SaveWhole ties them together: ResolveOwnTarget gives the
 * real target, CreateExclusiveTemp opens a fresh .part file beside it, WriteAll fills it, and
 * PlaceExclusiveTemp syncs, closes and renames it. A failure after the temporary file exists
 * removes it and leaves the target alone.
 */
#include "platform/file_write.h"

#include "platform/fileops/system_error_text.h"
#include "platform/name_bytes.h"
#include "platform/own_target.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTempAttempts = 100;
constexpr std::size_t kPathCapacity = 4096;

// False with errno set when the path names no folder.
bool IsFolder(const char* path)
{
    struct stat info { };
    // stat follows links, so a link to a folder counts as a folder.
    if (::stat(path, &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
        return true;
    errno = ENOTDIR;
    return false;
}

// Appends without allocating; false when the text does not fit.
bool Append(char* buffer, std::size_t capacity, std::size_t& size, const char* text)
{
    const std::size_t length = std::strlen(text);
    // Using >= keeps room for the terminating zero: with capacity 8 and size 5, "ab" fits (7) but
    // "abc" does not.
    if (size + length >= capacity)
        return false;
    std::memcpy(buffer + size, text, length + 1);
    size += length;
    return true;
}

bool AppendDecimal(char* buffer, std::size_t capacity, std::size_t& size, unsigned long value)
{
    char digits[24];
    std::size_t count = 0;
    do {
        // Digits are written backwards from the end of the array: 407 puts '7', '0', '4' at
        // positions 22, 21, 20, and the string starts at 24 - 1 - 3 = 20. Twenty-four bytes hold
        // any 64-bit value.
        digits[sizeof digits - 2 - count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    digits[sizeof digits - 1] = 0;
    return Append(buffer, capacity, size, digits + sizeof digits - 1 - count);
}

int WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    // A short write continues from where it stopped; the result is 0 or the errno value, not -1.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        data += written;
        left -= std::size_t(written);
    }
    return 0;
}

}  // namespace

bool CreatePrivateFolders(const char* folder)
{
    char path[kPathCapacity];
    const std::size_t length = std::strlen(folder);
    if (length == 0 || length >= kPathCapacity)
        return false;
    std::memcpy(path, folder, length + 1);
    int made = 0;
    // Each slash and the final zero end a prefix, and starting at 1 skips a leading slash: for
    // "/a/b", mkdir is tried on "/a", then on "/a/b". EEXIST lets existing levels pass.
    for (std::size_t i = 1; i <= length; ++i) {
        if (path[i] != '/' && path[i] != 0)
            continue;
        const char kept = path[i];
        path[i] = 0;
        if (::mkdir(path, 0700) != 0 && errno != EEXIST) {
            made = errno;
            path[i] = kept;
            break;  // the last level decides below
        }
        path[i] = kept;
    }
    // The whole path decides, so a folder that another process made in the meantime still counts
    // as success.
    if (IsFolder(folder))
        return true;
    // A folder that could not be made is missing for the reason it could not (a full disk, a read-only one).
    if (errno == ENOENT && made != 0)
        errno = made;
    return false;
}

bool CreatePrivateFolders(const QString& folder)
{
    return CreatePrivateFolders(NameBytes(folder).constData());
}

int CreateExclusiveTemp(const char* target, mode_t mode, char* tempPath, std::size_t capacity)
{
    // Names differ only by the attempt number, for example "notes.txt.1234-0.part", then
    // "notes.txt.1234-1.part", with up to 100 tries while names are taken.
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::size_t size = 0;
        tempPath[0] = 0;
        if (!Append(tempPath, capacity, size, target) || !Append(tempPath, capacity, size, ".")
            || !AppendDecimal(tempPath, capacity, size, static_cast<unsigned long>(::getpid()))
            || !Append(tempPath, capacity, size, "-") || !AppendDecimal(tempPath, capacity, size, unsigned(attempt))
            || !Append(tempPath, capacity, size, ".part")) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = ::open(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Any error other than EEXIST ends the attempts at once, with errno as open left it.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int PlaceExclusiveTemp(int fd, const char* tempPath, const char* target)
{
    // The first error wins: a failed fsync is reported over a failed close, and the rename is
    // tried only when both succeeded.
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(tempPath, target) != 0)
        error = errno;
    if (error != 0)
        ::unlink(tempPath);
    return error;
}

namespace {

PlatformStatus SaveWhole(const QString& path, const QByteArray& bytes, mode_t newMode, bool keepOldMode)
{
    const OwnTarget resolved = ResolveOwnTarget(path);
    if (!resolved.status.ok())
        return resolved.status;
    const QByteArray& target = resolved.path;
    struct stat old { };
    // The old mode is kept only from an existing regular file; a missing target or one of another
    // type gets newMode.
    const bool exists = keepOldMode && ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    const mode_t mode = exists ? (old.st_mode & 07777) : newMode;
    char temp[kPathCapacity];
    const int fd = CreateExclusiveTemp(target.constData(), mode, temp, sizeof temp);
    if (fd < 0)
        return systemErrorStatus(errno);
    // The umask narrows neither an old file's bits nor a mode that is asked for exactly.
    if (exists || !keepOldMode)
        (void)::fchmod(fd, mode);
    // A failed write closes and removes the temporary file, so the target is never touched.
    if (const int error = WriteAll(fd, bytes); error != 0) {
        ::close(fd);
        ::unlink(temp);
        return systemErrorStatus(error);
    }
    return systemErrorStatus(PlaceExclusiveTemp(fd, temp, target.constData()));
}

}  // namespace

PlatformStatus SaveFileWhole(const QString& path, const QByteArray& bytes, mode_t newMode)
{
    // keepOldMode true: a new file's mode is narrowed by the umask, because fchmod is skipped for
    // it.
    return SaveWhole(path, bytes, newMode, true);
}

PlatformStatus SaveFileWholeWithMode(const QString& path, const QByteArray& bytes, mode_t mode)
{
    // keepOldMode false: fchmod always runs, so the file ends with exactly this mode.
    return SaveWhole(path, bytes, mode, false);
}
