#pragma once

#include <cstddef>
#include <cstdint>

// A fixed buffer that formats text without allocating, for use inside a signal handler.
// Text beyond the capacity is cut.
class SignalSafeText {
public:
    static constexpr std::size_t kCapacity = 1024;

    SignalSafeText& Append(const char* text);
    SignalSafeText& AppendHex(std::uint64_t value, int minimumDigits);
    SignalSafeText& AppendDecimal(std::uint64_t value, int minimumDigits = 1);

    const char* Data() const { return m_buffer; }
    std::size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }

    // Writes the text to the file descriptor and empties the buffer.
    void Flush(int fd);

private:
    void AppendDigits(std::uint64_t value, unsigned base, int minimumDigits);

    char m_buffer[kCapacity];
    std::size_t m_size = 0;
};
