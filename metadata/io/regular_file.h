#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// What tells one file from another that took its name: a cached value is valid only for the same identity.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    // Other bytes of the same size with the modified time put back (cp -p, rsync -t) still change this.
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of whatever the path names now (links followed); empty when it names nothing.
std::optional<FileIdentity> ReadFileIdentity(const QString& path);

// A read-only handle on a regular file. Opening never blocks: a FIFO or a device that merely carries a
// file-like name is refused instead of being waited on.
class RegularFile {
public:
    // NotFound also covers a path that cannot be looked up at all (no search permission, a loop of links).
    enum class OpenResult { Opened, NotFound, IsFolder, NotRegular, OpenFailed, SizeUnknown };

    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    OpenResult Open(const QByteArray& nativePath);
    OpenResult Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    uint64_t Size() const { return m_identity.size; }
    const FileIdentity& Identity() const { return m_identity; }

    // Reads up to `length` bytes at `offset`; returns the count read, fewer only at the end of the file.
    // Returns -1 on a read error.
    int64_t ReadAt(uint64_t offset, void* buffer, size_t length) const;
    // True only when all `length` bytes at `offset` were read.
    bool ReadExactAt(uint64_t offset, void* buffer, size_t length) const;
    // Reads from the current position, as read(2) does, retrying interrupted calls.
    int64_t ReadNext(void* buffer, size_t length);

    // Tells the kernel the file will be read once from start to end.
    void AdviseSequential() const;

private:
    int m_fd = -1;
    FileIdentity m_identity;
};
