/*
 * Turns digest bytes into lower-case hex and provides the one-call Compute. Compute resets first,
 * so anything added before it is dropped.
 */
#include "metadata/digest/digest.h"

QString BytesToLowerHex(const uint8_t* bytes, size_t length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    QString text(static_cast<qsizetype>(length * 2), Qt::Uninitialized);
    QChar* out = text.data();
    for (size_t i = 0; i < length; ++i) {
        *out++ = QLatin1Char(kDigits[bytes[i] >> 4]);
        *out++ = QLatin1Char(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

QString Digest::GetDigestText() const
{
    // Every digest's DigestSize must be at most 64 bytes to fit this buffer.
    uint8_t raw[64];
    const size_t size = DigestSize();
    GetRawDigest(raw);
    return BytesToLowerHex(raw, size);
}

QString Digest::Compute(const void* data, size_t length)
{
    Reset();
    Add(data, length);
    return GetDigestText();
}

QString Digest::Compute(const QByteArray& bytes)
{
    return Compute(bytes.constData(), static_cast<size_t>(bytes.size()));
}
