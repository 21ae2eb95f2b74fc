/*
 * Encodes through Qt's own base64, and decodes by hand: each alphabet character pushes six bits
 * into an accumulator, and a byte is taken out whenever eight or more bits are held.
 */
#include "app/favourites/base64.h"

namespace {

int DigitValue(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

}  // namespace

QString Base64Encode(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray Base64Decode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 3 / 4);
    quint32 bits = 0;
    int bitCount = 0;
    for (const QChar c : text) {
        const int value = DigitValue(c.unicode());
        if (value < 0)
            break;
        bits = (bits << 6) | quint32(value);
        bitCount += 6;
        // For "TWE" the digits are 19, 22 and 4. After "W" the accumulator holds 1238 in 12 bits,
        // giving byte 77 ("M"). After "E" it holds 79236 in 10 bits, giving byte 97 ("a"). The 2
        // bits left over are dropped.
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.append(char((bits >> bitCount) & 0xFF));
        }
    }
    return bytes;
}
