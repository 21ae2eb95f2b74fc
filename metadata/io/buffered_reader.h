#pragma once

#include "metadata/io/regular_file.h"

#include <cstddef>
#include <cstdint>

// Reads a RegularFile from its start in small buffered steps, so a reader that stops early touches only the
// bytes it walked over.
class BufferedReader {
public:
    explicit BufferedReader(const RegularFile& file) : m_file(file) { }

    // The next byte, or -1 at the end of the file or on a read error.
    int ReadByte();
    // True only when all `length` bytes were read.
    bool Read(void* out, size_t length);

private:
    bool Refill();

    const RegularFile& m_file;
    uint8_t m_buffer[4096];
    size_t m_begin = 0;
    size_t m_end = 0;
    uint64_t m_nextOffset = 0;
};
