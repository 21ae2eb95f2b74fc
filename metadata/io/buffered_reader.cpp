/*
 * Serves a RegularFile's bytes in order through a 4096-byte buffer. m_begin..m_end is the unread
 * part of the buffer, and m_nextOffset is the file offset where the next refill starts.
 */
#include "metadata/io/buffered_reader.h"

#include <algorithm>
#include <cstring>

bool BufferedReader::Refill()
{
    // Returns a short count only at the end of the file; zero or -1 ends the reading.
    const int64_t n = m_file.ReadAt(m_nextOffset, m_buffer, sizeof(m_buffer));
    if (n <= 0)
        return false;
    m_begin = 0;
    m_end = static_cast<size_t>(n);
    m_nextOffset += static_cast<uint64_t>(n);
    return true;
}

int BufferedReader::ReadByte()
{
    if (m_begin == m_end && !Refill())
        return -1;
    // A uint8_t promoted to int, so bytes run from 0 to 255 and never equal -1.
    return m_buffer[m_begin++];
}

bool BufferedReader::Read(void* out, size_t length)
{
    auto* dst = static_cast<uint8_t*>(out);
    while (length > 0) {
        // On failure, the bytes already copied to `out` stay consumed.
        if (m_begin == m_end && !Refill())
            return false;
        const size_t take = std::min(length, m_end - m_begin);
        std::memcpy(dst, m_buffer + m_begin, take);
        m_begin += take;
        dst += take;
        length -= take;
    }
    return true;
}
