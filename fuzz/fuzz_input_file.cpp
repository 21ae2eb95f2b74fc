/*
 * Backs each fuzz input with one anonymous in-memory file, opened by readers through its
 * /proc/self/fd path, so the bytes reach code that only takes a path without touching disk.
 */
#include "fuzz_input_file.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

FuzzInputFile::FuzzInputFile() : m_fd(::memfd_create("fuzz-input", MFD_CLOEXEC))
{
    if (m_fd < 0)
        std::abort();
    m_path = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

FuzzInputFile::~FuzzInputFile()
{
    ::close(m_fd);
}

const QString& FuzzInputFile::Hold(const uint8_t* data, size_t size)
{
    // Truncating first matters: writing a short input over a longer earlier one would otherwise
    // leave the old tail in the file.
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return m_path;
}
