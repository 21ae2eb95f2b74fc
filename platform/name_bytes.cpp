/*
 * Converts Linux name bytes to QString and back, one to one. NameText decodes UTF-8 and maps each
 * byte of an invalid sequence, or of a valid sequence that decodes into U+EF80..U+EFFF, to U+EF00
 * plus the byte; NameBytes reverses this. NamePath and FileUrlOf build on NameBytes, and
 * DifferOnlyInCase compares the decoded texts.
 */
#include "platform/name_bytes.h"

#include <algorithm>

namespace {

// Escape = kEscapeBase + byte; the bytes 0x80..0xFF give exactly kFirstEscape..kLastEscape, so
// ASCII bytes are never escaped.
constexpr char16_t kEscapeBase = 0xEF00;
constexpr char16_t kFirstEscape = 0xEF80;
constexpr char16_t kLastEscape = 0xEFFF;

bool IsAscii(const QByteArray& bytes)
{
    for (const char byte : bytes)
        if (uchar(byte) >= 0x80)
            return false;
    return true;
}

bool IsContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at` and its code point, or 0 when the bytes there are
// no valid sequence (overlong forms, surrogates and code points beyond U+10FFFF included).
int ValidSequence(const QByteArray& bytes, qsizetype at, char32_t& code)
{
    // Offsets past `at` are read only after the length check below.
    const auto byte = [&](qsizetype offset) { return uchar(bytes[at + offset]); };
    const uchar lead = byte(0);
    int length = 0;
    char32_t least = 0;
    // The lead bytes C0, C1 and F5..FF fall to the last branch, since they could start only
    // overlong or out-of-range forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int offset = 1; offset < length; ++offset) {
        if (!IsContinuation(byte(offset)))
            return 0;
        code = (code << 6) | (byte(offset) & 0x3F);
    }
    // E0 80 80 decodes to 0, below least 0x800, so that overlong form is refused; ED A0 80 decodes
    // to U+D800, a surrogate, and is refused too.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

QString NameText(const QByteArray& bytes)
{
    // ASCII bytes equal their code units, so Latin-1 decoding is exact here.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const uchar lead = uchar(bytes[at]);
        if (lead < 0x80) {
            text.append(QChar(lead));
            ++at;
            continue;
        }
        char32_t code = 0;
        const int length = ValidSequence(bytes, at, code);
        // A valid sequence for U+EF80..U+EFFF (EE BE 80 to EE BF BF) is kept out, so that
        // NameBytes cannot mistake it for an escape.
        if (length > 0 && (code < kFirstEscape || code > kLastEscape)) {
            text.append(QString::fromUcs4(&code, 1));
            at += length;
            continue;
        }
        // An escape character that stood in the name itself is escaped too, each of its bytes.
        for (const qsizetype end = at + qMax(length, 1); at < end; ++at)
            text.append(QChar(char16_t(kEscapeBase + uchar(bytes[at]))));
    }
    return text;
}

QByteArray NameBytes(const QString& text)
{
    bool escaped = false;
    for (const QChar unit : text)
        escaped = escaped || (unit.unicode() >= kFirstEscape && unit.unicode() <= kLastEscape);
    if (!escaped)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size() * 3);
    qsizetype from = 0;
    // Runs one past the end so that the last plain stretch is flushed; each escape unit adds its
    // single byte, so "a", U+EFC3, "b" gives 61 C3 62.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const char16_t unit = at < text.size() ? text[at].unicode() : 0;
        if (at < text.size() && (unit < kFirstEscape || unit > kLastEscape))
            continue;
        bytes.append(QStringView(text).mid(from, at - from).toUtf8());
        if (at < text.size())
            bytes.append(char(unit - kEscapeBase));
        from = at + 1;
    }
    return bytes;
}

QByteArray NamePath(const QByteArray& folder, const QString& name)
{
    QByteArray path;
    for (const QChar unit : name) {
        // Any non-ASCII unit sends the whole name through NameBytes; otherwise each unit is one
        // byte and is copied straight in.
        if (unit.unicode() >= 0x80) {
            const QByteArray bytes = NameBytes(name);
            path.reserve(folder.size() + bytes.size());
            return path.append(folder).append(bytes);
        }
    }
    path.resize(folder.size() + name.size());
    char* out = std::copy(folder.cbegin(), folder.cend(), path.data());
    for (const QChar unit : name)
        *out++ = char(unit.unicode());
    return path;
}

QString FileUrlOf(const QString& path)
{
    return QStringLiteral("file://") + QString::fromLatin1(NameBytes(path).toPercentEncoding("/"));
}

bool DifferOnlyInCase(const QByteArray& a, const QByteArray& b)
{
    // Both names are compared as decoded text; escape characters have no case, so they match only
    // the same escapes.
    return QString::compare(NameText(a), NameText(b), Qt::CaseInsensitive) == 0;
}
