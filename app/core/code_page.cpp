/*
 * Converts between QString text and byte encodings named by numeric code pages. Each page number
 * is mapped to an iconv encoding name, and the text is converted as one whole buffer. Decoding
 * asks iconv for UTF-16LE and reads the result as QChar units; encoding hands the string's UTF-16
 * units to iconv in the other direction. The named wrappers report only success and leave their
 * output argument untouched on failure. The "narrow" pair keeps bytes inside a QString as Latin-1
 * characters, one per byte.
 */
#include "app/core/code_page.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Ansi and Utf8 both give "UTF-8". Unlisted numbers become "CP" plus the number, e.g. 936 gives
// "CP936"; if iconv_open does not know that name, convert returns false.
QByteArray iconvName(unsigned codePage)
{
    switch (codePage) {
    case CodePage::Ansi:
    case CodePage::Utf8:
        return "UTF-8";
    case CodePage::Utf16LE:
        return "UTF-16LE";
    case CodePage::Utf16BE:
        return "UTF-16BE";
    case 20127:
        return "ASCII";
    case 20936:
        return "GB2312";
    case 54936:
        return "GB18030";
    case 28591:
        return "ISO-8859-1";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

// Whole-buffer conversion; fails on the first byte sequence that has no form in the target.
bool convert(const QByteArray& from, const QByteArray& to, const QByteArray& input, QByteArray& output)
{
    output.clear();
    // Empty input succeeds without opening a converter, so even an unknown page turns empty bytes
    // into empty output with success.
    if (input.isEmpty())
        return true;
    iconv_t converter = iconv_open(to.constData(), from.constData());
    if (converter == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr): iconv's failure value
        return false;
    // Output starts at four bytes per input byte plus 16. On E2BIG it doubles, and the output
    // pointer is rebuilt from the count already written because resize may move the data.
    QByteArray result(input.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = result.data();
    size_t outLeft = static_cast<size_t>(result.size());
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            continue;
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        const qsizetype used = out - result.data();
        result.resize(result.size() * 2);
        out = result.data() + used;
        outLeft = static_cast<size_t>(result.size() - used);
    }
    // The call with null input flushes any closing sequence the target encoding needs, and it can
    // fail on its own.
    if (ok && iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
        ok = false;
    iconv_close(converter);
    if (ok)
        output = result.left(out - result.data());
    return ok;
}

}  // namespace

QString DecodeCodePage(const QByteArray& bytes, unsigned codePage, bool* ok)
{
    QByteArray utf16;
    const bool converted = convert(iconvName(codePage), "UTF-16LE", bytes, utf16);
    if (ok)
        *ok = converted;
    if (!converted)
        return {};
    // The byte count halved gives the number of UTF-16 code units, which are read in place as
    // QChars.
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray EncodeCodePage(const QString& text, unsigned codePage, bool* ok)
{
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray bytes;
    const bool converted = convert("UTF-16LE", iconvName(codePage), utf16, bytes);
    if (ok)
        *ok = converted;
    return converted ? bytes : QByteArray();
}

bool WideFromMultiByte(const QByteArray& bytes, unsigned codePage, QString& text)
{
    bool ok = false;
    QString converted = DecodeCodePage(bytes, codePage, &ok);
    if (!ok)
        return false;
    text = converted;
    return true;
}

bool WideFromMultiByteZ(const char* bytes, unsigned codePage, QString& text)
{
    // A null pointer is treated as empty text, which converts successfully.
    return WideFromMultiByte(QByteArray(bytes ? bytes : ""), codePage, text);
}

bool MultiByteFromWide(const QString& text, unsigned codePage, QByteArray& bytes)
{
    bool ok = false;
    QByteArray converted = EncodeCodePage(text, codePage, &ok);
    if (!ok)
        return false;
    bytes = converted;
    return true;
}

bool MultiByteFromWideZ(const char16_t* text, unsigned codePage, QByteArray& bytes)
{
    return MultiByteFromWide(text ? QString::fromUtf16(text) : QString(), codePage, bytes);
}

bool ToNarrowInPlace(QString& text, unsigned codePage)
{
    QByteArray bytes;
    if (!MultiByteFromWide(text, codePage, bytes))
        return false;
    // Latin-1 maps each byte 0 to 255 to the character of the same value, so every byte survives
    // inside the QString.
    text = QString::fromLatin1(bytes);
    return true;
}

bool FromNarrowInPlace(QString& text, unsigned codePage)
{
    // A character above 0xFF cannot have come from ToNarrowInPlace, so the text is left unchanged
    // and false is returned.
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;  // not a text of bytes
    }
    return WideFromMultiByte(text.toLatin1(), codePage, text);
}
