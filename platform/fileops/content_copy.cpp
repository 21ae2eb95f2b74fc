/*
 * Copies file contents between descriptors and compares two files byte by byte. copyContent
 * prefers copy_file_range in chunks of up to 1 GiB, and falls back to read and write through a 128
 * KiB buffer once the kernel refuses. The settings from activeFileOpFaults can force that fallback
 * or make the copy stop with a chosen error after a set number of bytes. sameContent opens both
 * paths without following links and reads them in step.
 */
#include "platform/fileops/content_copy.h"

#include "platform/fileops/fileop_faults.h"
#include "platform/fileops/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kKernelChunk = std::size_t(1) << 30;
constexpr std::size_t kBufferSize = std::size_t(1) << 17;

// Kernels and file systems that cannot copy between these two files say so with these.
bool needsReadWrite(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF
           || error == EPERM;
}

int writeAll(int out, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(out, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

}  // namespace

int copyContent(int in, int out)
{
    const FileOpFaults& faults = activeFileOpFaults();
    bool inKernel = !faults.copyWithoutCopyFileRange;
    std::vector<char> buffer;
    std::int64_t copied = 0;
    for (;;) {
        std::size_t chunk = inKernel ? kKernelChunk : kBufferSize;
        // With copyFailsAfterBytes at 100000, chunks are capped so that exactly 100000 bytes get
        // copied, and the next pass returns copyError.
        if (faults.copyFailsAfterBytes >= 0) {
            if (copied >= faults.copyFailsAfterBytes)
                return faults.copyError;
            chunk = std::min<std::size_t>(chunk, std::size_t(faults.copyFailsAfterBytes - copied));
        }
        ssize_t done = 0;
        if (inKernel) {
            done = ::copy_file_range(in, nullptr, out, nullptr, chunk, 0);
            // The switch lasts for the rest of the copy; the same pass is retried with read and
            // write, and bytes already copied stay.
            if (done < 0 && needsReadWrite(errno)) {
                inKernel = false;
                continue;
            }
        } else {
            // The buffer is allocated only once the fallback is in use.
            buffer.resize(kBufferSize);
            done = ::read(in, buffer.data(), chunk);
            if (done > 0) {
                if (const int error = writeAll(out, buffer.data(), std::size_t(done)); error != 0)
                    return error;
            }
        }
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A zero count means the input is at its end.
        if (done == 0)
            return 0;
        copied += done;
    }
}

bool sameContent(const QByteArray& a, const QByteArray& b)
{
    // Comparing is no access of the user's: accessed times stay where the kernel allows it.
    const auto open = [](const QByteArray& path) {
        constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
        const int fd = ::open(path.constData(), kFlags | O_NOATIME);
        // The kernel refuses O_NOATIME with EPERM on files the caller does not own; only then is
        // the file opened again without it.
        return fd >= 0 || errno != EPERM ? fd : ::open(path.constData(), kFlags);
    };
    const UniqueFd first(open(a));
    const UniqueFd second(open(b));
    if (!first || !second)
        return false;
    std::vector<char> one(kBufferSize);
    std::vector<char> two(kBufferSize);
    for (;;) {
        const ssize_t size = ::read(first.get(), one.data(), one.size());
        if (size < 0)
            return false;
        ssize_t got = 0;
        // Reads may return fewer bytes than asked, so the second file is read until it matches the
        // count the first gave; if it ends sooner, the files differ.
        while (got < size) {
            const ssize_t more = ::read(second.get(), two.data() + got, size_t(size - got));
            if (more <= 0)
                return false;
            got += more;
        }
        // When the first file ends, the two are equal only if the second is at its end too.
        if (size == 0)
            return ::read(second.get(), two.data(), 1) == 0;
        if (std::memcmp(one.data(), two.data(), size_t(size)) != 0)
            return false;
    }
}
