#pragma once

#include <cerrno>
#include <cstdint>

// Failures that tests force on the file operations. Nothing is forced in normal use.
struct FileOpFaults {
    bool renameCrossesFileSystems = false;  // a move's own rename fails with EXDEV
    bool renameFlagsUnsupported = false;  // as on file systems that refuse no-replace and swap renames
    bool copyWithoutCopyFileRange = false;  // content goes through read and write
    std::int64_t copyFailsAfterBytes = -1;  // at or above 0: the content copy stops there with copyError
    int copyError = EIO;
    int sourceRemovalError = 0;  // not 0: removing the source after a copy fails with it
};

const FileOpFaults& activeFileOpFaults();

// Puts faults in force for its lifetime, process-wide. Not for use while other threads run file
// operations.
class ScopedFileOpFaults {
public:
    explicit ScopedFileOpFaults(const FileOpFaults& faults);
    ~ScopedFileOpFaults();
    ScopedFileOpFaults(const ScopedFileOpFaults&) = delete;
    ScopedFileOpFaults& operator=(const ScopedFileOpFaults&) = delete;

private:
    FileOpFaults m_previous;
};
