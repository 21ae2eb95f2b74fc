/*
 * Turns byte strings from legacy files into QString text. Bytes that pass the strict UTF-8 check
 * are read as UTF-8, and everything else goes through iconv from one code page shared by the whole
 * process. That code page sits behind a mutex and is filled in lazily from the system locale when
 * empty. LegacyFieldToText cuts a fixed-size field at its first zero byte and then hands it to
 * LegacyBytesToText.
 */
#include "metadata/text/legacy_text.h"

#include <QLocale>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace {

std::mutex g_codePageMutex;
// Empty means no code page chosen yet, or one cleared by SetLegacyCodePage with an empty name.
QByteArray g_codePage;

QByteArray DefaultCodePage()
{
    return QLocale::system().language() == QLocale::Chinese ? QByteArrayLiteral("GBK")
                                                            : QByteArrayLiteral("WINDOWS-1252");
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = p + length;
    while (p < end) {
        const uint8_t lead = *p++;
        if (lead < 0x80)
            continue;
        int more;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The byte after the lead must exist and fall in the narrowed range: for lead 0xE0, a
        // following 0x80 fails because low was raised to 0xA0.
        if (end - p < more || *p < low || *p > high)
            return false;
        ++p;
        // The remaining continuation bytes only need to be in 0x80..0xBF; the end check above
        // already guaranteed they exist.
        for (int i = 1; i < more; ++i, ++p)
            if (*p < 0x80 || *p > 0xBF)
                return false;
    }
    return true;
}

// Undecodable bytes become U+FFFD one by one, so a damaged tag still shows the rest of its text.
QString DecodeWithIconv(const QByteArray& codePage, const char* bytes, size_t length)
{
    iconv_t cd = iconv_open("UTF-16LE", codePage.constData());
    // A code page that iconv does not know falls back to one character per byte.
    if (cd == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr): iconv's failure value
        return QString::fromLatin1(bytes, static_cast<qsizetype>(length));

    QString result;
    result.reserve(static_cast<qsizetype>(length));
    char16_t out[256];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof(out);
        // The input is drained in chunks of at most 256 UTF-16 units. E2BIG only means the chunk
        // is full, so the loop simply goes round again.
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        result.append(reinterpret_cast<const QChar*>(out),
                      static_cast<qsizetype>((sizeof(out) - outLeft) / sizeof(char16_t)));
        // Any other failure, such as an invalid or truncated sequence, costs exactly one input
        // byte. The conversion state is reset so the next byte starts fresh.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            result.append(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return result;
}

}  // namespace

QByteArray LegacyCodePage()
{
    std::lock_guard lock(g_codePageMutex);
    // The default is worked out again from the current locale each time the value is empty.
    if (g_codePage.isEmpty())
        g_codePage = DefaultCodePage();
    return g_codePage;
}

void SetLegacyCodePage(const QByteArray& iconvName)
{
    std::lock_guard lock(g_codePageMutex);
    g_codePage = iconvName;
}

QString LegacyBytesToText(const char* bytes, size_t length)
{
    // Empty input gives a null QString and opens no converter.
    if (length == 0)
        return QString();
    if (IsValidUtf8(bytes, length))
        return QString::fromUtf8(bytes, static_cast<qsizetype>(length));
    return DecodeWithIconv(LegacyCodePage(), bytes, length);
}

QString LegacyFieldToText(const char* bytes, size_t maxLength)
{
    // For a 4-byte field "AB\0\0", the length becomes 2; with no zero byte, all maxLength bytes
    // are decoded.
    const void* zero = std::memchr(bytes, 0, maxLength);
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : maxLength;
    return LegacyBytesToText(bytes, length);
}
