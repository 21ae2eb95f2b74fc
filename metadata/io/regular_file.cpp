/*
 * Opens a path read-only as a regular file and reads it by offset or by position, keeping the
 * FileIdentity taken from the open descriptor. Open checks the path with stat before opening and
 * the descriptor with fstat after, so a non-regular file is refused both at lookup and when it has
 * been swapped in before the open. Close resets the identity, so Size() is 0 on a closed handle.
 */
#include "metadata/io/regular_file.h"
#include "platform/name_bytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIdentity IdentityOf(const struct stat& st)
{
    FileIdentity identity;
    identity.device = static_cast<uint64_t>(st.st_dev);
    identity.inode = static_cast<uint64_t>(st.st_ino);
    identity.size = static_cast<uint64_t>(st.st_size);
    identity.modifiedSeconds = st.st_mtim.tv_sec;
    identity.modifiedNanoseconds = st.st_mtim.tv_nsec;
    identity.changedSeconds = st.st_ctim.tv_sec;
    identity.changedNanoseconds = st.st_ctim.tv_nsec;
    return identity;
}

}  // namespace

// Follows links, as stat does; an empty native name gives no identity and makes no system call.
std::optional<FileIdentity> ReadFileIdentity(const QString& path)
{
    struct stat st;
    const QByteArray nativePath = NameBytes(path);
    if (nativePath.isEmpty() || ::stat(nativePath.constData(), &st) != 0)
        return std::nullopt;
    return IdentityOf(st);
}

RegularFile::~RegularFile()
{
    Close();
}

RegularFile::OpenResult RegularFile::Open(const QString& path)
{
    return Open(NameBytes(path));
}

RegularFile::OpenResult RegularFile::Open(const QByteArray& nativePath)
{
    // Reopening first drops the previous descriptor and identity.
    Close();
    if (nativePath.isEmpty())
        return OpenResult::NotFound;

    struct stat st;
    if (::stat(nativePath.constData(), &st) != 0)
        return OpenResult::NotFound;
    // Non-regular files are refused here, before any open, so on the usual path a FIFO or device
    // is never opened at all.
    if (S_ISDIR(st.st_mode))
        return OpenResult::IsFolder;
    if (!S_ISREG(st.st_mode))
        return OpenResult::NotRegular;

    // O_NONBLOCK: the path may have been swapped for a FIFO since the stat above. Reading a tag is no
    // access of the user's: the file keeps its accessed time (an undo may just have put it back) where
    // the kernel allows it, on the owner's files.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(nativePath.constData(), kFlags | O_NOATIME);
    // The kernel refuses O_NOATIME with EPERM on files the caller does not own and cannot
    // override, so the open is retried without that flag.
    if (fd < 0 && errno == EPERM)
        fd = ::open(nativePath.constData(), kFlags);
    if (fd < 0)
        return OpenResult::OpenFailed;
    // The identity is taken from the descriptor, not from the earlier stat, so it describes the
    // file actually opened.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return OpenResult::SizeUnknown;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? OpenResult::IsFolder : OpenResult::NotRegular;
    }
    m_fd = fd;
    m_identity = IdentityOf(st);
    return OpenResult::Opened;
}

void RegularFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_identity = FileIdentity();
}

int64_t RegularFile::ReadAt(uint64_t offset, void* buffer, size_t length) const
{
    // An offset above INT64_MAX would turn negative as an off_t.
    if (m_fd < 0 || offset > static_cast<uint64_t>(INT64_MAX))
        return -1;
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < length) {
        // pread leaves the file position alone, so ReadAt and ReadNext do not disturb each other.
        const ssize_t n = ::pread(m_fd, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Zero means end of file and returns the count so far. For example, asking for 100 bytes
        // at offset 50 of a 120-byte file gives 70.
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool RegularFile::ReadExactAt(uint64_t offset, void* buffer, size_t length) const
{
    return ReadAt(offset, buffer, length) == static_cast<int64_t>(length);
}

int64_t RegularFile::ReadNext(void* buffer, size_t length)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        // Starts at offset 0 after Open, since nothing here seeks. Only interrupted calls are
        // retried; a short count is returned as is.
        const ssize_t n = ::read(m_fd, buffer, length);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

void RegularFile::AdviseSequential() const
{
    // An offset and length of 0 cover the whole file.
    if (m_fd >= 0)
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}
