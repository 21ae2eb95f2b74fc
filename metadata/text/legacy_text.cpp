#include "metadata/text/legacy_text.h"

#include <QLocale>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace {

std::mutex g_codePageMutex;
QByteArray g_codePage;

QByteArray DefaultCodePage()
{
    return QLocale::system().language() == QLocale::Chinese ? QByteArrayLiteral("GBK")
                                                            : QByteArrayLiteral("WINDOWS-1252");
}

bool IsValidUtf8(const char* bytes, size_t length)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(QByteArrayView(bytes, static_cast<qsizetype>(length)));
    return !decoder.hasError();
}

// Undecodable bytes become U+FFFD one by one, so a damaged tag still shows the rest of its text.
QString DecodeWithIconv(const QByteArray& codePage, const char* bytes, size_t length)
{
    iconv_t cd = iconv_open("UTF-16LE", codePage.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes, static_cast<qsizetype>(length));

    QString result;
    result.reserve(static_cast<qsizetype>(length));
    char16_t out[256];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof(out);
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        result.append(reinterpret_cast<const QChar*>(out),
                      static_cast<qsizetype>((sizeof(out) - outLeft) / sizeof(char16_t)));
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

} // namespace

QByteArray LegacyCodePage()
{
    std::lock_guard lock(g_codePageMutex);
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
    if (length == 0)
        return QString();
    if (IsValidUtf8(bytes, length))
        return QString::fromUtf8(bytes, static_cast<qsizetype>(length));
    return DecodeWithIconv(LegacyCodePage(), bytes, length);
}

QString LegacyFieldToText(const char* bytes, size_t maxLength)
{
    const void* zero = std::memchr(bytes, 0, maxLength);
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : maxLength;
    return LegacyBytesToText(bytes, length);
}
