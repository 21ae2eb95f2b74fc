#include "platform/fileops/temp_copy.h"

#include "platform/file_times.h"
#include "platform/fileops/content_copy.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/unique_fd.h"
#include "platform/fileops/xattr_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

constexpr mode_t kKeptModeBits = S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX;
constexpr qsizetype kLongestLinkText = 1 << 20;

int createTempFile(const QByteArray& folder, QByteArray& temp, UniqueFd& out)
{
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        temp = freshTempPath(folder);
        out.reset(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (out)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Attributes go on while the copy is still writable (a user attribute needs write permission);
// times come last because every write before them moves the modified time.
int fillTempFile(int in, int out, const QByteArray& temp, const struct stat& source, CopyDurability durability)
{
    if (const int error = copyContent(in, out); error != 0)
        return error;
    // Only the owner or the superuser may give a file away; anyone else keeps the copy as their own.
    // A change of owner drops file capabilities, so it comes before the attributes.
    if (source.st_uid != ::geteuid() || source.st_gid != ::getegid())
        std::ignore = ::fchown(out, source.st_uid, source.st_gid);
    if (const int error = copyExtendedAttributes(in, out); error != 0)
        return error;
    // With an ACL the group bits are its mask, which the copied ACL already holds.
    if (::fchmod(out, source.st_mode & kKeptModeBits) != 0)
        return errno;
    const FileTimestamp accessed {source.st_atim.tv_sec, std::uint32_t(source.st_atim.tv_nsec)};
    const FileTimestamp modified {source.st_mtim.tv_sec, std::uint32_t(source.st_mtim.tv_nsec)};
    const PlatformStatus times = writeFileTimes(temp, std::nullopt, accessed, modified);
    if (!times.ok())
        return times.code;
    if (durability == CopyDurability::Flushed && ::fsync(out) != 0)
        return errno;
    return 0;
}

}  // namespace

int copyFileToTemp(const QByteArray& from, const QByteArray& folder, CopyDurability durability, QByteArray& temp)
{
    struct stat source { };
    if (::stat(from.constData(), &source) != 0)
        return errno;
    // Checked before opening, so a FIFO or a device is never opened.
    if (!S_ISREG(source.st_mode))
        return S_ISDIR(source.st_mode) ? EISDIR : ENOTSUP;
    // Reading for a copy is no access of the user's: the source keeps its accessed time where the
    // kernel allows it (the owner's files).
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    UniqueFd in(::open(from.constData(), kFlags | O_NOATIME));
    if (!in && errno == EPERM)
        in.reset(::open(from.constData(), kFlags));
    if (!in)
        return errno;
    if (::fstat(in.get(), &source) != 0)
        return errno;
    if (!S_ISREG(source.st_mode))
        return ENOTSUP;

    UniqueFd out;
    if (const int error = createTempFile(folder, temp, out); error != 0)
        return error;
    int error = fillTempFile(in.get(), out.get(), temp, source, durability);
    if (const int closeError = out.close(); error == 0)
        error = closeError;
    if (error != 0)
        ::unlink(temp.constData());
    return error;
}

int copySymlinkToTemp(const QByteArray& from, const QByteArray& folder, QByteArray& temp)
{
    struct stat source { };
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    if (!S_ISLNK(source.st_mode))
        return EINVAL;
    // The size of a link's text is only a hint (some file systems report 0); grow until it fits.
    QByteArray target(qMax<qsizetype>(source.st_size, 64) + 1, '\0');
    for (;;) {
        const ssize_t size = ::readlink(from.constData(), target.data(), target.size());
        if (size < 0)
            return errno;
        if (size < target.size()) {
            target.truncate(size);
            break;
        }
        if (target.size() > kLongestLinkText)
            return ENAMETOOLONG;
        target.resize(target.size() * 2);
    }
    for (int attempt = 0;; ++attempt) {
        if (attempt == kTempNameAttempts)
            return EEXIST;
        temp = freshTempPath(folder);
        if (::symlink(target.constData(), temp.constData()) == 0)
            break;
        if (errno != EEXIST)
            return errno;
    }
    // Link times are a courtesy; file systems that refuse them still hold a good link.
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    (void)::utimensat(AT_FDCWD, temp.constData(), times, AT_SYMLINK_NOFOLLOW);
    return 0;
}
