/*
 * Reads or checks regular files under a size limit, and refuses FIFOs, devices and sockets.
 * OpenChecked is the shared gate: it stats the path, opens it without blocking, then fstats the
 * descriptor so that CheckStatus judges the object actually opened. ReadRegularFile reads through
 * that descriptor into a buffer that grows in 64 KiB steps, up to one byte past the limit.
 * CheckRegularFile runs only the gate and drops the descriptor on return, and IsRegularFile only
 * stats. Failures become FileReadResult values carrying text from systemErrorText.
 */
#include "platform/file_read.h"

#include "platform/fileops/system_error_text.h"
#include "platform/fileops/unique_fd.h"
#include "platform/name_bytes.h"
#include "platform/own_target.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kReadBlock = 64 * 1024;

FileReadResult Refusal(FileReadResult::Status status, const QString& error)
{
    FileReadResult result;
    result.status = status;
    result.error = error;
    return result;
}

FileReadResult SystemRefusal(int error)
{
    // ENOENT alone becomes Missing, so a caller can tell an absent file from one it could not
    // reach; every other errno is Failed.
    return Refusal(error == ENOENT ? FileReadResult::Status::Missing : FileReadResult::Status::Failed,
                   systemErrorText(error));
}

QString SizeLimitText(qint64 maxBytes)
{
    // Whole megabytes are named as such: 2097152 gives "2 MB", while 1500000 gives "1500000
    // bytes".
    if (maxBytes >= 1024 * 1024 && maxBytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(maxBytes / (1024 * 1024));
    return QStringLiteral("%1 bytes").arg(maxBytes);
}

// Empty for a regular file of acceptable size.
FileReadResult CheckStatus(const struct stat& info, qint64 maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return Refusal(FileReadResult::Status::NotRegular, QStringLiteral("It is not a regular file."));
    // A file of exactly maxBytes passes; only a larger one is refused.
    if (info.st_size > maxBytes)
        return Refusal(FileReadResult::Status::TooLarge,
                       QStringLiteral("It is larger than %1.").arg(SizeLimitText(maxBytes)));
    FileReadResult fine;
    fine.status = FileReadResult::Status::Read;
    return fine;
}

// The path is looked at before it is opened, so that a device is never even opened; the open
// itself never blocks, as the path may have become a FIFO in between, and the descriptor decides.
FileReadResult OpenChecked(const QByteArray& nativePath, int flags, qint64 maxBytes, UniqueFd& fd)
{
    struct stat info { };
    // An empty path is reported as missing instead of being handed to stat.
    if (nativePath.isEmpty())
        return SystemRefusal(ENOENT);
    if (::stat(nativePath.constData(), &info) == 0) {
        if (FileReadResult checked = CheckStatus(info, maxBytes); !checked.ok())
            return checked;
    } else if (errno != ENOENT || !(flags & O_CREAT)) {
        return SystemRefusal(errno);
    } else {
        // Made new, never through a dangling link left at the name.
        flags |= O_EXCL;
    }
    fd.reset(::open(nativePath.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd)
        return SystemRefusal(errno);
    // The name may now lead elsewhere than what stat saw, so the open descriptor is checked again.
    if (::fstat(fd.get(), &info) != 0)
        return SystemRefusal(errno);
    return CheckStatus(info, maxBytes);
}

}  // namespace

FileReadResult ReadRegularFile(const QString& path, qint64 maxBytes)
{
    UniqueFd fd;
    FileReadResult result = OpenChecked(NameBytes(path), O_RDONLY, maxBytes, fd);
    if (!result.ok())
        return result;
    struct stat info { };
    ::fstat(fd.get(), &info);
    // Room for what the file held a moment ago and one byte more, to see whether it grew.
    result.bytes.resize(qsizetype(std::min<qint64>(info.st_size, maxBytes) + 1));
    qsizetype done = 0;
    for (;;) {
        // The buffer is full: holding maxBytes + 1 bytes means the file passed the limit.
        // Otherwise it grows by 64 KiB, capped at maxBytes + 1. With a limit of 100000 and a
        // 10-byte file that grew to 70000, the room goes 11, then 65547, then 100001, and reading
        // stops at 70000.
        if (done == result.bytes.size()) {
            if (done > maxBytes)
                return Refusal(FileReadResult::Status::TooLarge,
                               QStringLiteral("It is larger than %1.").arg(SizeLimitText(maxBytes)));
            result.bytes.resize(qsizetype(std::min<qint64>(done + kReadBlock, maxBytes + 1)));
        }
        const ssize_t got = ::read(fd.get(), result.bytes.data() + done, size_t(result.bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SystemRefusal(errno);
        // End of file ends the loop, so a file that shrank yields only the bytes still there.
        if (got == 0)
            break;
        done += got;
    }
    // Drops the unused room, including the one extra byte.
    result.bytes.truncate(done);
    return result;
}

FileReadResult CheckRegularFile(const QString& path, qint64 maxBytes)
{
    UniqueFd fd;
    // The descriptor closes when this returns, so only the verdict of the checks is kept.
    return OpenChecked(NameBytes(path), O_RDONLY, maxBytes, fd);
}

int OpenRegularFileForAppend(const QString& path, QString* error)
{
    PlatformStatus status;
    const int fd = OpenOwnFile(path, O_WRONLY | O_APPEND | O_CREAT, status);
    // The status text is copied only when the caller passed somewhere to put it.
    if (fd < 0 && error)
        *error = status.text;
    return fd;
}

bool IsRegularFile(const QString& path)
{
    struct stat info { };
    const QByteArray native = NameBytes(path);
    // An empty name is false without a stat; stat follows links.
    return !native.isEmpty() && ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
}
