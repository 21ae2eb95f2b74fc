/*
 * Builds text in a fixed member buffer using only loops and write, so it can run inside a signal
 * handler; the appenders stop silently at kCapacity, and Flush sends the gathered text to a
 * descriptor and empties the buffer.
 */
#include "app/crash/signal_safe_text.h"

#include <cerrno>
#include <unistd.h>

SignalSafeText& SignalSafeText::Append(const char* text)
{
    for (; text && *text && m_size < kCapacity; ++text)
        m_buffer[m_size++] = *text;
    return *this;
}

// Digits are made lowest first into a local array, padded with zeros up to minimumDigits (at most
// 24), then copied out in reverse. For example, AppendHex(0x2A, 4) collects "A2", pads it to
// "A200" and appends "002A".
void SignalSafeText::AppendDigits(std::uint64_t value, unsigned base, int minimumDigits)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value != 0 && count < int(sizeof digits));
    while (count < minimumDigits && count < int(sizeof digits))
        digits[count++] = '0';
    while (count > 0 && m_size < kCapacity)
        m_buffer[m_size++] = digits[--count];
}

SignalSafeText& SignalSafeText::AppendHex(std::uint64_t value, int minimumDigits)
{
    AppendDigits(value, 16, minimumDigits);
    return *this;
}

SignalSafeText& SignalSafeText::AppendDecimal(std::uint64_t value, int minimumDigits)
{
    AppendDigits(value, 10, minimumDigits);
    return *this;
}

void SignalSafeText::Flush(int fd)
{
    std::size_t written = 0;
    while (written < m_size) {
        const ssize_t result = ::write(fd, m_buffer + written, m_size - written);
        // An interrupted write is retried; any other failure, or a write of zero bytes, ends the
        // loop.
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        written += std::size_t(result);
    }
    m_size = 0;
}
