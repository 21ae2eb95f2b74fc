/*
 * Resolves a path to its final file by walking it one component at a time in fixed buffers and
 * following symlinks itself, so that the owner of each link, and of the folder that holds the
 * target, can be checked against the user or root. TakeComponent, FollowLink and
 * CheckHoldingFolder share `resolved`, `rest` and `position` with the walk. The QString overload
 * turns the walk's code into a PlatformStatus. OpenOwnFile reopens the resolved folder and name
 * without following links and checks again that the result is a regular file.
 */
#include "platform/own_target.h"

#include "platform/fileops/system_error_text.h"
#include "platform/fileops/unique_fd.h"
#include "platform/name_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This is the size of `rest` and of a link's text; a path or link that grows past it gives
// ENAMETOOLONG.
constexpr std::size_t kOwnPathCapacity = 4096;
// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

bool OwnedHere(uid_t owner)
{
    // Root-owned entries pass too, so system folders owned by root are accepted.
    return owner == ::getuid() || owner == 0;
}

// Whether only slashes follow `position`.
bool LastComponent(const char* rest, std::size_t position)
{
    // Trailing slashes do not start another component, so in "a/b/" the component b counts as
    // last.
    while (rest[position] == '/')
        ++position;
    return rest[position] == 0;
}

// The folder of the target, `resolved` cut at `folderSize` ("" for the root), must be the user's or root's; left
// naming the folder when it is not.
int CheckHoldingFolder(char* resolved, std::size_t folderSize)
{
    // Cuts `resolved` in place at the folder and restores it afterwards, except on kForeignOwner,
    // where the cut string names the offending folder for the caller.
    const char kept = resolved[folderSize];
    resolved[folderSize] = 0;
    struct stat info { };
    const int error = ::stat(folderSize == 0 ? "/" : resolved, &info) != 0 ? errno
                      : !OwnedHere(info.st_uid) ? kForeignOwner
                                                : 0;
    // The root is cut to the empty string, so "/" is written back for the caller to name it.
    if (error == kForeignOwner && folderSize == 0)
        std::strcpy(resolved, "/");
    if (error != kForeignOwner)
        resolved[folderSize] = kept;
    return error;
}

// Puts the link's text in front of what is left of the path; `resolved` goes back to the link's folder, or to the
// root for a link that names an absolute path.
int FollowLink(char* resolved, std::size_t& size, std::size_t folderSize, char* rest, std::size_t& position)
{
    char text[kOwnPathCapacity];
    // readlink does not terminate its text; the returned length is used instead.
    const ssize_t length = ::readlink(resolved, text, sizeof text - 1);
    if (length < 0)
        return errno;
    if (length == 0)
        return ENOENT;
    const std::size_t tail = std::strlen(rest + position);
    // The link's text, a slash and the unread rest must fit together with a terminator.
    if (std::size_t(length) + 1 + tail >= kOwnPathCapacity)
        return ENAMETOOLONG;
    // Splices in place: rest "x/y/z" at position 1 with link text "../w" becomes "../w//y/z", read
    // again from 0; the doubled slash is skipped by the walk.
    std::memmove(rest + length + 1, rest + position, tail + 1);
    std::memcpy(rest, text, std::size_t(length));
    rest[length] = '/';
    position = 0;
    // An absolute link restarts from the root (size 0); a relative one restarts from the link's
    // folder, dropping the link's own name.
    size = text[0] == '/' ? 0 : folderSize;
    resolved[size] = 0;
    return 0;
}

// Takes the component at `position` of `rest` onto `resolved`; "." and ".." are taken by their text, which is
// sound as `resolved` holds no link.
int TakeComponent(char* resolved, std::size_t capacity, std::size_t& size, const char* rest, std::size_t& position)
{
    std::size_t end = position;
    while (rest[end] != 0 && rest[end] != '/')
        ++end;
    const std::size_t length = end - position;
    const char* component = rest + position;
    position = end;
    if (length == 1 && component[0] == '.')
        return 0;
    if (length == 2 && component[0] == '.' && component[1] == '.') {
        // ".." backs up to the previous slash: "/home/u" becomes "/home", and at the root size
        // stays 0.
        while (size > 0 && resolved[--size] != '/') { }
        resolved[size] = 0;
        return 0;
    }
    // The slash, the component and a terminator must fit within capacity.
    if (size + 1 + length >= capacity)
        return ENAMETOOLONG;
    resolved[size] = '/';
    std::memcpy(resolved + size + 1, component, length);
    size += 1 + length;
    resolved[size] = 0;
    return 0;
}

}  // namespace

int ResolveOwnTarget(const char* path, char* resolved, std::size_t capacity)
{
    char rest[kOwnPathCapacity];
    const std::size_t pathSize = std::strlen(path);
    if (pathSize == 0)
        return ENOENT;
    if (pathSize >= kOwnPathCapacity)
        return ENAMETOOLONG;
    std::memcpy(rest, path, pathSize + 1);
    std::size_t size = 0;
    resolved[0] = 0;
    // A relative path starts from the working directory; a working directory of "/" becomes the
    // empty root form, so components append as "/name".
    if (path[0] != '/') {
        if (::getcwd(resolved, capacity) == nullptr)
            return errno;
        size = std::strlen(resolved);
        if (size == 1)
            resolved[size = 0] = 0;
    }
    std::size_t position = 0;
    int links = 0;
    for (;;) {
        while (rest[position] == '/')
            ++position;
        // Only slashes remain after a folder, as in "/" or "/home/u/", but the target must be a
        // file.
        if (rest[position] == 0)
            return EISDIR;  // the path names a folder
        const std::size_t folderSize = size;
        if (const int error = TakeComponent(resolved, capacity, size, rest, position); error != 0)
            return error;
        const bool last = LastComponent(rest, position);
        // "." or ".." made `resolved` no longer, so there is no new entry to examine; if it was
        // last, the path ends in a folder.
        if (size <= folderSize) {
            if (last)
                return EISDIR;
            continue;
        }
        struct stat info { };
        if (::lstat(resolved, &info) != 0) {
            // A missing last component is the file to be made, so only its folder's owner is
            // checked.
            if (errno == ENOENT && last)
                return CheckHoldingFolder(resolved, folderSize);
            return errno;
        }
        if (S_ISLNK(info.st_mode)) {
            // Only the link's owner is checked here; folders along the way are not, apart from the
            // one that holds the target.
            if (!OwnedHere(info.st_uid))
                return kForeignOwner;
            if (++links > kMostLinks)
                return ELOOP;
            if (const int error = FollowLink(resolved, size, folderSize, rest, position); error != 0)
                return error;
        } else if (S_ISDIR(info.st_mode)) {
            if (last)
                return EISDIR;
        } else {
            // A non-folder in the middle of the path gives ENOTDIR, with `resolved` naming it.
            return last ? CheckHoldingFolder(resolved, folderSize) : ENOTDIR;
        }
    }
}

QString ForeignOwnerText(const QByteArray& offender)
{
    return NameText(offender) + QStringLiteral(" belongs to another user; nothing is written through it.");
}

OwnTarget ResolveOwnTarget(const QString& path)
{
    OwnTarget target;
    QByteArray resolved(kOwnPathCapacity, '\0');
    // The walk writes into a 4096-byte buffer, which is then trimmed at the terminator, so
    // `resolved` holds the target or the offender either way.
    const int error = ResolveOwnTarget(NameBytes(path).constData(), resolved.data(), std::size_t(resolved.size()));
    resolved.truncate(qsizetype(std::strlen(resolved.constData())));
    if (error == 0)
        target.path = resolved;
    else if (error == kForeignOwner)
        target.status = PlatformStatus::failure(EPERM, ForeignOwnerText(resolved));
    else if (error == ENOTDIR)
        target.status = PlatformStatus::failure(ENOTDIR, NameText(resolved) + QStringLiteral(" is not a folder."));
    else
        target.status = systemErrorStatus(error);
    return target;
}

namespace {

PlatformStatus NotRegular()
{
    return PlatformStatus::failure(EINVAL, QStringLiteral("It is not a regular file."));
}

}  // namespace

int OpenOwnFile(const QString& path, int flags, PlatformStatus& status)
{
    const OwnTarget target = ResolveOwnTarget(path);
    status = target.status;
    if (!status.ok())
        return -1;
    const qsizetype slash = target.path.lastIndexOf('/');
    // Splits at the last slash; a target directly under the root gets folder "/".
    const QByteArray folder = slash == 0 ? QByteArray("/") : target.path.left(slash);
    const QByteArray name = target.path.mid(slash + 1);
    // O_NOFOLLOW and the owner check below catch a folder that was swapped for a link, or for
    // another user's folder, after the walk.
    const UniqueFd folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info { };
    if (!folderFd || ::fstat(folderFd.get(), &info) != 0) {
        status = systemErrorStatus(errno);
        return -1;
    }
    if (!OwnedHere(info.st_uid)) {
        status = PlatformStatus::failure(EPERM, ForeignOwnerText(folder));
        return -1;
    }
    // A FIFO or a device is refused before it is opened, and the open itself never waits.
    if (::fstatat(folderFd.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)) {
        status = S_ISLNK(info.st_mode) ? systemErrorStatus(ELOOP) : NotRegular();
        return -1;
    }
    UniqueFd fd(
        ::openat(folderFd.get(), name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd || ::fstat(fd.get(), &info) != 0) {
        status = systemErrorStatus(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        status = NotRegular();
        return -1;
    }
    // Writes to a regular file wait for the disk as they should.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // release hands the descriptor to the caller, while folderFd closes its own on return.
    return fd.release();
}
