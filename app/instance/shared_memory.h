#pragma once

#include <QString>

#include <mutex>
#include <optional>

// Error codes of the shared-memory operations, the values the Windows version reports.
namespace SharedMemoryError {
inline constexpr quint32 kFileNotFound = 2;
inline constexpr quint32 kNotEnoughMemory = 8;
inline constexpr quint32 kInvalidData = 13;
inline constexpr quint32 kOutOfMemory = 14;
inline constexpr quint32 kBadLength = 24;
inline constexpr quint32 kInsufficientBuffer = 122;
inline constexpr quint32 kAlreadyExists = 183;
inline constexpr quint32 kTimeout = 1460;
inline constexpr quint32 kStringTooLong = 1743;
inline constexpr quint32 kObjectNotFound = 4312;
}  // namespace SharedMemoryError

// Named values in an area that the instances of the program share: a file of the given size in
// a private folder, mapped into memory. Layout, little-endian: u32 count, u32 total size, then
// packed entries of a 40-unit zero-padded UTF-16 name, a u32 data size and the data. Every
// operation holds a lock on "<name>_Sync" for its duration, waiting at most five seconds. The
// first holder of an area lays it out afresh, as an area that nobody held any more is gone.
// Sizes and offsets read from the area are checked against it: a damaged area fails operations
// with kInvalidData, never reads outside the mapping.
class CSharedMemory {
public:
    CSharedMemory(const QString& folder, const QString& name, quint32 size);
    ~CSharedMemory();
    CSharedMemory(const CSharedMemory&) = delete;
    CSharedMemory& operator=(const CSharedMemory&) = delete;

    // Appends a value, zero-filled when there is no data.
    bool AddValue(const QString& name, quint32 size, const void* data);
    // Sets `size` to the value's size; copies the value when `buffer` is given and large enough.
    bool GetValue(const QString& name, void* buffer, quint32& size);
    // Zero-fills the value, then copies `length` bytes; the value keeps its size.
    bool SetValue(const QString& name, const void* data, quint32 length);
    bool ValueExists(const QString& name);

    bool IsOpen() const { return m_view != nullptr; }
    bool WasCreated() const { return m_created; }
    quint32 GetSize() const { return m_size; }
    quint32 GetLastErrorCode() const { return m_lastError; }

private:
    class OperationLock;
    struct Entry {
        quint32 offset = 0;  // of the entry's name
        quint32 dataSize = 0;
    };
    struct Walk {
        bool intact = true;
        std::optional<Entry> found;
        quint32 end = 0;  // where the next entry would begin
    };

    bool Open(const QString& folder, quint32 size);
    Walk WalkEntries(const QString& name) const;
    quint32 ReadU32(quint32 offset) const;
    void WriteU32(quint32 offset, quint32 value);
    bool Fail(quint32 error);

    int m_areaFd = -1;
    int m_syncFd = -1;
    uchar* m_view = nullptr;
    quint32 m_mappedSize = 0;
    quint32 m_size = 0;
    bool m_created = false;
    quint32 m_lastError = 0;
    std::timed_mutex m_mutex;
    QString m_name;
};
