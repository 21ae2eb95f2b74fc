#include "platform/file_attributes.h"

#include "platform/fileops/system_error_text.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr const char* kDosAttributeName = "user.DOSATTRIB";
constexpr std::uint32_t kStoredBits = FileAttribute::Hidden | FileAttribute::System | FileAttribute::Archive;

// Without copies: a listing asks this of every item.
bool hasDotName(const QByteArray& path)
{
    QByteArrayView trimmed(path);
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const QByteArrayView name = trimmed.sliced(trimmed.lastIndexOf('/') + 1);
    return name.startsWith('.') && name != "." && name != "..";
}

// The value starts with the bits as hexadecimal text ("0x22"); file servers may follow it
// with a zero and a binary record, which is left alone.
std::uint32_t parseDosAttribute(const QByteArray& value)
{
    QByteArray text = value.left(value.indexOf('\0') >= 0 ? value.indexOf('\0') : value.size()).trimmed();
    if (!text.startsWith("0x") && !text.startsWith("0X"))
        return 0;
    bool ok = false;
    const uint bits = text.mid(2).toUInt(&ok, 16);
    return ok ? bits : 0;
}

// No attribute, or a file system without them, is success with no bits. One call suffices for
// the short values file servers write; a listing reads this for every item. `get` is getxattr or a
// relative of it: a null buffer asks for the size.
template <typename GetAttribute> int readStoredBitsWith(GetAttribute get, std::uint32_t& bits)
{
    bits = 0;
    char buffer[256];
    ssize_t size = get(buffer, sizeof buffer);
    QByteArray value;
    if (size >= 0) {
        value = QByteArray(buffer, static_cast<int>(size));
    } else if (errno == ERANGE) {
        const ssize_t needed = get(nullptr, 0);
        if (needed < 0)
            return errno == ENODATA ? 0 : errno;
        value.resize(static_cast<int>(std::min<ssize_t>(needed, 65536)));
        size = get(value.data(), static_cast<size_t>(value.size()));
        if (size < 0)
            return errno == ENODATA ? 0 : errno;
        value.truncate(static_cast<int>(size));
    } else {
        return errno == ENODATA || errno == ENOTSUP ? 0 : errno;
    }
    bits = parseDosAttribute(value) & kStoredBits;
    return 0;
}

int readStoredBits(const QByteArray& path, std::uint32_t& bits, LinkHandling links = LinkHandling::NoFollow)
{
    const auto get = links == LinkHandling::Follow ? ::getxattr : ::lgetxattr;
    return readStoredBitsWith(
        [&](void* buffer, size_t size) { return get(path.constData(), kDosAttributeName, buffer, size); }, bits);
}

// getxattrat(2), Linux 6.13 and later; the C library has no wrapper for it yet. New system calls carry
// the same number on every architecture.
constexpr long kGetXattrAtCall = 464;
struct XattrArguments {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};
std::atomic<bool> g_noGetXattrAt {false};

// Relative to an open folder, so the kernel does not walk the folder's path again for every item.
// False when the kernel lacks the call.
bool readStoredBitsAt(int folderFd, const QByteArray& name, std::uint32_t& bits, int& error)
{
    if (g_noGetXattrAt.load(std::memory_order_relaxed))
        return false;
    error = readStoredBitsWith(
        [&](void* buffer, size_t size) {
            XattrArguments arguments {reinterpret_cast<std::uintptr_t>(buffer), static_cast<std::uint32_t>(size), 0};
            return static_cast<ssize_t>(::syscall(kGetXattrAtCall, folderFd, name.constData(), 0, kDosAttributeName,
                                                  &arguments, sizeof arguments));
        },
        bits);
    // A sandbox that filters system calls it does not know may answer EPERM, which getxattr never gives.
    if (error != ENOSYS && error != EPERM)
        return true;
    g_noGetXattrAt.store(true, std::memory_order_relaxed);
    return false;
}

int writeStoredBits(const QByteArray& path, std::uint32_t bits)
{
    if (bits == 0) {
        if (::lremovexattr(path.constData(), kDosAttributeName) == 0 || errno == ENODATA)
            return 0;
        return errno;
    }
    QByteArray value = "0x" + QByteArray::number(bits, 16);
    value.append('\0');
    if (::lsetxattr(path.constData(), kDosAttributeName, value.constData(), value.size(), 0) != 0)
        return errno;
    return 0;
}

std::uint32_t withModeBits(std::uint32_t bits, mode_t mode)
{
    if ((mode & S_IWUSR) == 0 && !S_ISLNK(mode))
        bits |= FileAttribute::ReadOnly;
    if (S_ISDIR(mode))
        bits |= FileAttribute::Directory;
    return bits;
}

// The bits without the Hidden bit that a dot name implies.
PlatformStatus readHeldAttributes(const QByteArray& path, mode_t mode, LinkHandling links, std::uint32_t& attributes)
{
    std::uint32_t bits = 0;
    if (int error = readStoredBits(path, bits, links); error != 0)
        return systemErrorStatus(error);
    attributes = withModeBits(bits, mode);
    return PlatformStatus::success();
}

std::uint32_t withNormal(std::uint32_t bits)
{
    return bits == 0 ? FileAttribute::Normal : bits;
}

PlatformStatus failureForLink()
{
    return PlatformStatus::failure(EPERM, QStringLiteral("A symbolic link cannot hold the read-only, hidden, "
                                                         "system or archive attributes."));
}

}  // namespace

PlatformStatus readFileAttributes(const QByteArray& path, std::uint32_t& attributes)
{
    struct stat info { };
    if (::stat(path.constData(), &info) != 0)
        return systemErrorStatus(errno);
    return readFileAttributes(path, info.st_mode, attributes);
}

PlatformStatus readFileAttributes(const QByteArray& path, mode_t mode, std::uint32_t& attributes)
{
    std::uint32_t bits = 0;
    if (PlatformStatus status = readHeldAttributes(path, mode, LinkHandling::Follow, bits); !status.ok())
        return status;
    if (hasDotName(path))
        bits |= FileAttribute::Hidden;
    attributes = withNormal(bits);
    return PlatformStatus::success();
}

PlatformStatus readFileAttributesAt(int folderFd, const QByteArray& name, mode_t mode, std::uint32_t& attributes)
{
    std::uint32_t bits = 0;
    int error = 0;
    // Without the call, the folder's entry in /proc leads there, which still walks no path of the user's.
    if (!readStoredBitsAt(folderFd, name, bits, error)) {
        error =
            readStoredBits(folderFd == AT_FDCWD ? name : "/proc/self/fd/" + QByteArray::number(folderFd) + '/' + name,
                           bits, LinkHandling::Follow);
    }
    if (error != 0)
        return systemErrorStatus(error);
    bits = withModeBits(bits, mode);
    if (hasDotName(name))
        bits |= FileAttribute::Hidden;
    attributes = withNormal(bits);
    return PlatformStatus::success();
}

PlatformStatus readOwnFileAttributes(const QByteArray& path, std::uint32_t& attributes)
{
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0)
        return systemErrorStatus(errno);
    std::uint32_t bits = 0;
    if (PlatformStatus status = readHeldAttributes(path, info.st_mode, LinkHandling::NoFollow, bits); !status.ok())
        return status;
    attributes = withNormal(bits);
    return PlatformStatus::success();
}

PlatformStatus writeFileAttributes(const QByteArray& path, std::uint32_t attributes)
{
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0)
        return systemErrorStatus(errno);
    const std::uint32_t storedBits = attributes & kStoredBits;
    if (S_ISLNK(info.st_mode)) {
        const std::uint32_t implied = hasDotName(path) ? FileAttribute::Hidden : 0;
        return (attributes & FileAttribute::Settable & ~implied) == 0 ? PlatformStatus::success() : failureForLink();
    }
    std::uint32_t current = 0;
    if (const int error = readStoredBits(path, current); error != 0)
        return systemErrorStatus(error);

    const mode_t before = info.st_mode & 07777;
    mode_t after = before;
    if (attributes & FileAttribute::ReadOnly)
        after &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else if ((after & S_IWUSR) == 0)
        after |= S_IWUSR;
    if (current != storedBits) {
        // The kernel lets only a writer change user attributes: a read-only file opens for its
        // owner during the change.
        const bool opened = (before & S_IWUSR) == 0;
        if (opened && ::chmod(path.constData(), before | S_IWUSR) != 0)
            return systemErrorStatus(errno);
        if (const int error = writeStoredBits(path, storedBits); error != 0) {
            if (opened)
                ::chmod(path.constData(), before);
            if (error == ENOTSUP)
                return PlatformStatus::failure(error, QStringLiteral("This file system cannot keep the hidden, "
                                                                     "system and archive attributes."));
            return systemErrorStatus(error);
        }
        if (opened && after == before && ::chmod(path.constData(), before) != 0)
            return systemErrorStatus(errno);
    }
    if (after != before && ::chmod(path.constData(), after) != 0)
        return systemErrorStatus(errno);
    return PlatformStatus::success();
}
