/*
 * Maps a file in a private folder as a table of named values that several processes share. Each
 * public operation takes an OperationLock first: the in-process timed mutex, then a flock on the
 * "_Sync" file, both under one deadline. It then walks the packed entries with WalkEntries, which
 * checks each stored size against m_size before using it. Open tries an exclusive flock on the
 * area to learn whether it is alone, and resets the area if so. Every holder then keeps a shared
 * flock while its descriptor is open. Fail records the code that GetLastErrorCode reports.
 */
#include "app/instance/shared_memory.h"

#include <QFile>
#include <QThread>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 kHeaderSize = 8;
constexpr quint32 kNameUnits = 40;
constexpr quint32 kEntryHeaderSize = kNameUnits * 2 + 4;
constexpr auto kLockTimeout = std::chrono::milliseconds(5000);

// Opened without following links and only when it is ours: the folder is private, but a file
// put there by anyone else is not to be trusted.
int OpenPrivateFile(const QString& path)
{
    // O_NOFOLLOW makes open fail on a symbolic link; the file-type and owner checks refuse
    // anything this user did not create.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool LockWithin(int fd, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        // EWOULDBLOCK means another process holds the lock; any error other than an interrupt ends
        // the wait at once.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(2);
    }
}

}  // namespace

// The process's own threads wait on the mutex, other processes on the lock file.
class CSharedMemory::OperationLock {
public:
    explicit OperationLock(CSharedMemory& memory) : m_memory(memory)
    {
        const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
        // The mutex comes first because flock locks belong to the open descriptor, which all
        // threads of this process share, so the flock alone would let them through together.
        if (!m_memory.m_mutex.try_lock_until(deadline))
            return;
        if (!LockWithin(m_memory.m_syncFd, deadline)) {
            m_memory.m_mutex.unlock();
            return;
        }
        m_held = true;
    }
    ~OperationLock()
    {
        if (!m_held)
            return;
        ::flock(m_memory.m_syncFd, LOCK_UN);
        m_memory.m_mutex.unlock();
    }
    bool held() const { return m_held; }

private:
    CSharedMemory& m_memory;
    bool m_held = false;
};

CSharedMemory::CSharedMemory(const QString& folder, const QString& name, quint32 size) : m_name(name)
{
    // A slash would put the file outside the folder, and a size below the 8-byte header leaves no
    // room for the count and the total.
    if (folder.isEmpty() || name.isEmpty() || name.contains(u'/') || size < kHeaderSize) {
        m_lastError = SharedMemoryError::kObjectNotFound;
        return;
    }
    if (!Open(folder, size) && m_lastError == 0)
        m_lastError = SharedMemoryError::kObjectNotFound;
}

CSharedMemory::~CSharedMemory()
{
    if (m_view)
        ::munmap(m_view, m_mappedSize);
    if (m_areaFd >= 0)
        ::close(m_areaFd);
    if (m_syncFd >= 0)
        ::close(m_syncFd);
}

bool CSharedMemory::Open(const QString& folder, quint32 size)
{
    m_syncFd = OpenPrivateFile(folder + u'/' + m_name + QStringLiteral("_Sync"));
    if (m_syncFd < 0)
        return false;
    // The operation lock keeps other openers and operations out while this one tests whether it is
    // alone, truncates the area and converts its flock.
    OperationLock lock(*this);
    if (!lock.held())
        return Fail(SharedMemoryError::kTimeout);
    m_areaFd = OpenPrivateFile(folder + u'/' + m_name);
    if (m_areaFd < 0)
        return false;

    // Every holder keeps a shared lock on the area; whoever can take it exclusively is alone.
    m_created = ::flock(m_areaFd, LOCK_EX | LOCK_NB) == 0;
    if (m_created) {
        // Truncating to zero first discards the old contents, so the area becomes all zeros at the
        // requested size.
        if (::ftruncate(m_areaFd, 0) != 0 || ::ftruncate(m_areaFd, size) != 0)
            return false;
    }
    // On the same descriptor this turns the exclusive lock into a shared one, held until m_areaFd
    // is closed.
    if (::flock(m_areaFd, LOCK_SH | LOCK_NB) != 0)
        return false;

    struct stat info { };
    // The mapping follows the file's real size, not the requested one, and that size must fit the
    // 32-bit fields.
    if (::fstat(m_areaFd, &info) != 0 || info.st_size < off_t(kHeaderSize) || info.st_size > off_t(UINT32_MAX))
        return Fail(SharedMemoryError::kInvalidData);
    m_mappedSize = quint32(info.st_size);
    void* view = ::mmap(nullptr, m_mappedSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_areaFd, 0);
    if (view == MAP_FAILED)
        return false;
    m_view = static_cast<uchar*>(view);

    if (m_created) {
        WriteU32(4, m_mappedSize);
        m_size = m_mappedSize;
    } else {
        // The stored total is trusted only up to the mapped size, so a damaged field cannot lead a
        // walk past the mapping.
        m_size = std::min(ReadU32(4), m_mappedSize);
        if (m_size < kHeaderSize) {
            ::munmap(m_view, m_mappedSize);
            m_view = nullptr;
            return Fail(SharedMemoryError::kInvalidData);
        }
    }
    return true;
}

quint32 CSharedMemory::ReadU32(quint32 offset) const
{
    const uchar* p = m_view + offset;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

void CSharedMemory::WriteU32(quint32 offset, quint32 value)
{
    uchar* p = m_view + offset;
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(value >> (8 * i));
}

bool CSharedMemory::Fail(quint32 error)
{
    m_lastError = error;
    return false;
}

CSharedMemory::Walk CSharedMemory::WalkEntries(const QString& name) const
{
    Walk walk;
    const quint32 count = ReadU32(0);
    quint32 offset = kHeaderSize;
    for (quint32 i = 0; i < count; ++i) {
        // The checks subtract from m_size rather than add to offset, so huge stored sizes cannot
        // wrap into a passing value; each step keeps offset at most m_size.
        if (m_size - offset < kEntryHeaderSize) {
            walk.intact = false;
            return walk;
        }
        const quint32 dataSize = ReadU32(offset + kNameUnits * 2);
        if (dataSize > m_size - offset - kEntryHeaderSize) {
            walk.intact = false;
            return walk;
        }
        // Only the first entry with the name counts, but the walk goes on so that it can find the
        // end and check every later entry.
        if (!walk.found) {
            char16_t units[kNameUnits];
            for (quint32 u = 0; u < kNameUnits; ++u)
                units[u] = char16_t(m_view[offset + 2 * u] | m_view[offset + 2 * u + 1] << 8);
            qsizetype length = 0;
            while (length < qsizetype(kNameUnits) && units[length] != 0)
                ++length;
            if (QStringView(units, length) == name)
                walk.found = Entry {offset, dataSize};
        }
        offset += kEntryHeaderSize + dataSize;
    }
    walk.end = offset;
    return walk;
}

bool CSharedMemory::AddValue(const QString& name, quint32 size, const void* data)
{
    if (!IsOpen())
        return Fail(SharedMemoryError::kObjectNotFound);
    if (size == 0)
        return Fail(SharedMemoryError::kBadLength);
    if (quint32(name.size()) >= kNameUnits)
        return Fail(SharedMemoryError::kStringTooLong);
    OperationLock lock(*this);
    if (!lock.held())
        return Fail(SharedMemoryError::kTimeout);
    const quint32 count = ReadU32(0);
    // A count of zero means no entries, so everything past the header is cleared before the first
    // entry is added.
    if (count == 0)
        std::memset(m_view + kHeaderSize, 0, m_size - kHeaderSize);
    const Walk walk = WalkEntries(name);
    if (!walk.intact)
        return Fail(SharedMemoryError::kInvalidData);
    if (walk.found)
        return Fail(SharedMemoryError::kAlreadyExists);
    // The sum is computed in 64 bits, since end + 84 + a large size could wrap in 32.
    if (quint64(walk.end) + kEntryHeaderSize + size > m_size)
        return Fail(SharedMemoryError::kOutOfMemory);

    uchar* entry = m_view + walk.end;
    std::memset(entry, 0, kEntryHeaderSize + size);
    // The check above keeps names under 40 units, so at least one zero unit ends each stored name.
    for (qsizetype u = 0; u < name.size(); ++u) {
        entry[2 * u] = uchar(name.at(u).unicode());
        entry[2 * u + 1] = uchar(name.at(u).unicode() >> 8);
    }
    WriteU32(walk.end + kNameUnits * 2, size);
    if (data)
        std::memcpy(entry + kEntryHeaderSize, data, size);
    WriteU32(0, count + 1);
    m_lastError = 0;
    return true;
}

bool CSharedMemory::GetValue(const QString& name, void* buffer, quint32& size)
{
    if (!IsOpen())
        return Fail(SharedMemoryError::kObjectNotFound);
    OperationLock lock(*this);
    if (!lock.held())
        return Fail(SharedMemoryError::kTimeout);
    const Walk walk = WalkEntries(name);
    if (!walk.found)
        return Fail(walk.intact ? SharedMemoryError::kFileNotFound : SharedMemoryError::kInvalidData);
    // Asked with a size of 4 for a 65,536-byte value, the call sets size to 65,536 and fails with
    // kInsufficientBuffer, so the caller learns how much room it needs.
    const quint32 capacity = size;
    size = walk.found->dataSize;
    if (buffer) {
        if (capacity < walk.found->dataSize)
            return Fail(SharedMemoryError::kInsufficientBuffer);
        std::memcpy(buffer, m_view + walk.found->offset + kEntryHeaderSize, walk.found->dataSize);
    }
    m_lastError = 0;
    return true;
}

bool CSharedMemory::SetValue(const QString& name, const void* data, quint32 length)
{
    if (!IsOpen())
        return Fail(SharedMemoryError::kObjectNotFound);
    if (length == 0)
        return Fail(SharedMemoryError::kBadLength);
    OperationLock lock(*this);
    if (!lock.held())
        return Fail(SharedMemoryError::kTimeout);
    const Walk walk = WalkEntries(name);
    if (!walk.found)
        return Fail(walk.intact ? SharedMemoryError::kFileNotFound : SharedMemoryError::kInvalidData);
    // A value never grows, because entries are packed; a longer length fails, and a shorter one
    // leaves zeros after it.
    if (length > walk.found->dataSize)
        return Fail(SharedMemoryError::kNotEnoughMemory);
    uchar* value = m_view + walk.found->offset + kEntryHeaderSize;
    std::memset(value, 0, walk.found->dataSize);
    std::memcpy(value, data, length);
    m_lastError = 0;
    return true;
}

bool CSharedMemory::ValueExists(const QString& name)
{
    if (!IsOpen())
        return Fail(SharedMemoryError::kObjectNotFound);
    OperationLock lock(*this);
    if (!lock.held())
        return Fail(SharedMemoryError::kTimeout);
    m_lastError = 0;
    // A damaged area reads as the value not existing, and no error is recorded.
    return WalkEntries(name).found.has_value();
}
