/*
 * Converts between the bytes of a profile INI file and a map from full keys to raw value text, and
 * between that raw text and typed values. Parsing joins backslash-continued lines, tracks the
 * current section header and unescapes keys. Writing groups keys under headers by their first
 * level and escapes them again. Values stay undecoded in the map, so value escapes, quotes, lists
 * and the "@" typed forms are handled only by DecodeProfileIniValue and the two Encode functions.
 */
#include "platform/profile_ini_text.h"

#include <QStringDecoder>

namespace {

// Compared without regard to case: a header of this name in any case is the root, so a real
// section of that name needs a "%" mark.
const QString kGeneralSection = QStringLiteral("General");

bool IsHexDigit(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int OctalValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// Uses only the low four bits, so callers shift the value to pick each digit: 0xE9 >> 4 gives 'E',
// and 0xE9 itself gives '9'.
char HexUpper(uint value)
{
    return "0123456789ABCDEF"[value & 0xF];
}

// Escapes one key, turning "/" into the file's "\" level separator. Characters are UTF-16 units:
// "é" (0xE9) becomes "%E9", a space becomes "%20" and U+4E2D becomes "%U4E2D". A character outside
// that plane becomes two %U escapes, one for each surrogate.
QByteArray EscapeKey(const QString& key)
{
    QByteArray result;
    for (const QChar qc : key) {
        const uint c = qc.unicode();
        if (c == '/') {
            result += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                   || c == '.') {
            result += char(c);
        } else if (c <= 0xFF) {
            result += '%';
            result += HexUpper(c >> 4);
            result += HexUpper(c);
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += HexUpper(c >> shift);
        }
    }
    return result;
}

// Reverses EscapeKey. "\" becomes "/", and "%U" with four hex digits or "%" with two gives that
// unit, so "%41" reads as "A". A "%" without valid digits after it stays as text, so "%G1" stays
// "%G1".
QString UnescapeKey(const QByteArray& key)
{
    const QString text = QString::fromUtf8(key);
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        // A "%U" without four valid digits is not tried again as a two-digit escape; its "%" is
        // kept as text.
        const bool wide = c == u'%' && i + 1 < text.size() && text.at(i + 1) == u'U';
        const qsizetype digits = wide ? 4 : 2;
        const qsizetype first = i + (wide ? 2 : 1);
        bool ok = false;
        const ushort code =
            c == u'%' && first + digits <= text.size() ? QStringView(text).mid(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += c;
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// Escapes are written so that the reader takes them back exactly: a hex digit after a numeric
// escape is escaped itself, and leading or trailing blanks and separators are kept by quotes.
QByteArray EscapeString(const QString& text, bool asUtf8)
{
    QByteArray result;
    bool needsQuotes = false;
    // Set after an escape whose digits the reader takes greedily. It stays set while hex digits
    // follow, so U+0001 followed by "ab" is written "\x1\x61\x62", not as one longer number.
    bool escapeHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar qc = text.at(i);
        const uint c = qc.unicode();
        // These characters split keys, values or list items when the file is read, so a value that
        // holds one is quoted as a whole. A comma inside quotes never starts a list item.
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeHexDigit && IsHexDigit(c)) {
            result += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case 0:
            result += "\\0";
            escapeHexDigit = true;
            break;
        case '\a':
            result += "\\a";
            break;
        case '\b':
            result += "\\b";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\v':
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += char(c);
            break;
        default:
            // Control characters always get a hex escape. Without UTF-8, every unit from 0x7F up
            // gets one too, which leaves only printable ASCII as raw bytes.
            if (c <= 0x1F || (c >= 0x7F && !asUtf8)) {
                result += "\\x" + QByteArray::number(c, 16);
                escapeHexDigit = true;
            } else if (asUtf8 && qc.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                // A surrogate pair is encoded as one unit, so the UTF-8 holds one four-byte
                // character and not two halves.
                result += text.mid(i, 2).toUtf8();
                ++i;
            } else if (asUtf8) {
                result += QString(qc).toUtf8();
            } else {
                result += char(c);
            }
        }
    }
    // Tabs and line breaks are already escapes here, so only a space can be a leading or trailing
    // blank, and the reader drops unquoted blanks at the ends.
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

// A numeric escape's value: the digits that follow, as many as there are.
char16_t ReadNumber(const QByteArray& raw, qsizetype& i, int base)
{
    // Kept in 16 bits, so a long run of digits keeps only the low 16 bits of the number; "\x41"
    // and "\101" both give 'A'.
    char16_t value = 0;
    for (int digit = 0; i < raw.size() && (digit = base == 16 ? HexValue(raw[i]) : OctalValue(raw[i])) >= 0; ++i)
        value = char16_t(value * base + digit);
    return value;
}

// Maps an escape letter to its character; 0 means the letter names no escape, which TakeEscape
// tests for.
char EscapedCharacter(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0;
    }
}

// Removes trailing spaces and tabs, but never below `limit`. Text from an escape or up to a
// closing quote lies before the limit and stays, so an escaped tab at the end is kept.
void ChopBlanks(QString& text, qsizetype limit)
{
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

void SkipBlanks(const QByteArray& raw, qsizetype& i)
{
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
        ++i;
}

// Takes one backslash escape at `i` (past the backslash) into `text`.
void TakeEscape(const QByteArray& raw, qsizetype& i, QString& text)
{
    // `i` moves past the escape letter at once. An "\x" with no hex digit after it adds nothing,
    // and neither does a letter that names no escape: "\q" disappears along with its backslash.
    const char c = raw[i++];
    if (const char plain = EscapedCharacter(c)) {
        text += QLatin1Char(plain);
    } else if (c == 'x') {
        if (i < raw.size() && HexValue(raw[i]) >= 0)
            text += QChar(ReadNumber(raw, i, 16));
    } else if (OctalValue(c) >= 0) {
        // Steps back so that the first octal digit is read as part of the number.
        --i;
        text += QChar(ReadNumber(raw, i, 8));
    } else if ((c == '\n' || c == '\r') && i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != c) {
        // The first break character was already passed by the read above; here the second
        // character of a "\r\n" or "\n\r" pair is taken too. Two equal breaks are two lines, so
        // the second one stays in the value.
        ++i;  // a continued line
    }
}

// Splits the file into logical lines: a value line ending in a backslash goes on in the next.
QList<QByteArray> LogicalLines(const QByteArray& file)
{
    QList<QByteArray> lines;
    QByteArray current;
    qsizetype start = 0;
    while (start < file.size()) {
        qsizetype end = start;
        while (end < file.size() && file[end] != '\n' && file[end] != '\r')
            ++end;
        // `next` is where the next physical line starts. "\r\n" counts as one break; any other
        // "\r" or "\n" counts as one break each.
        qsizetype next = end;
        if (next < file.size() && file[next] == '\r' && next + 1 < file.size() && file[next + 1] == '\n')
            next += 2;
        else if (next < file.size())
            ++next;
        current += file.mid(start, end - start);
        // An odd run of trailing backslashes means the last one escapes the break. "a=1\" followed
        // by "b" becomes "a=1\<break>b", which TakeEscape later reads as "1b". An even run ends in
        // an escaped backslash, and the line ends there. Every line gets this test, comment and
        // header lines included.
        qsizetype backslashes = 0;
        while (backslashes < current.size() && current[current.size() - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 1 && next > end) {
            current += file.mid(end, next - end);
        } else {
            lines.append(current);
            current.clear();
        }
        start = next;
    }
    // A continued line that reaches the end of the file still counts as a line.
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

// Turns a header's text into the section part of full keys. "General" in any case is the root
// (empty), and "%General" is a section really named "General", as ProfileIniBytes writes it. The
// "%" survives UnescapeKey because "Ge" are not two hex digits. A "\" in the header becomes "/", a
// deeper level.
QString SectionOf(const QByteArray& header)
{
    QString name = UnescapeKey(header.trimmed());
    if (name.compare(kGeneralSection, Qt::CaseInsensitive) == 0)
        return {};
    if (name.startsWith(u'%') && name.mid(1).compare(kGeneralSection, Qt::CaseInsensitive) == 0)
        return name.mid(1);
    return name;
}

}  // namespace

// Later lines win: a key that appears twice keeps its last value. The value is every byte after
// the first "=", untrimmed, so DecodeProfileIniValue gets blanks, quotes and escapes as the file
// holds them.
QMap<QString, QByteArray> ParseProfileIni(const QByteArray& file)
{
    QMap<QString, QByteArray> values;
    QString section;
    for (const QByteArray& line : LogicalLines(file)) {
        const QByteArray trimmed = line.trimmed();
        // Only a line that starts with ";" or "#" after trimming is a comment; a ";" later in a
        // line belongs to the value.
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            // A header without "]" takes the rest of the line as its name.
            section = SectionOf(trimmed.mid(1, close < 0 ? -1 : close - 1));
            continue;
        }
        // Searched in the untrimmed line. A line that starts with "=" has no key and is skipped,
        // and so is a line whose key is only blanks.
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QString key = UnescapeKey(line.left(equals).trimmed());
        if (key.isEmpty())
            continue;
        // Example: "[a\b]" followed by "x=1" stores the key "a/b/x" with the raw value "1".
        values.insert(section.isEmpty() ? key : section + u'/' + key, line.mid(equals + 1));
    }
    return values;
}

// Writes each key under the section named by its first level, in key order. The rest of the key is
// escaped into the line's key, so "a/b/x" goes under "[a]" as "b\x=". Values are written as
// stored; the read file's comments and line order are not kept.
QByteArray ProfileIniBytes(const QMap<QString, QByteArray>& values)
{
    // Section name to its lines; the keys of no section come first, under "General".
    QMap<QString, QByteArray> sections;
    QByteArray general;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        QByteArray& lines = slash < 0 ? general : sections[it.key().left(slash)];
        lines += EscapeKey(slash < 0 ? it.key() : it.key().mid(slash + 1)) + '=' + it.value() + '\n';
    }
    QByteArray file;
    if (!general.isEmpty())
        file += "[General]\n" + general;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        // A blank line separates sections.
        if (!file.isEmpty())
            file += '\n';
        const QByteArray name = EscapeKey(it.key());
        // A section really named "General" gets a "%" so that SectionOf does not read it back as
        // the root.
        file += '[' + (it.key().compare(kGeneralSection, Qt::CaseInsensitive) == 0 ? '%' + name : name) + "]\n"
                + it.value();
    }
    return file;
}

// Reads in one pass from left to right. Blanks before the value are skipped, an unquoted comma
// ends a list item, and `chopLimit` marks how much of the text came from escapes or ended at a
// closing quote, so only blanks after that point are trimmed.
ProfileIniValue DecodeProfileIniValue(const QByteArray& raw)
{
    ProfileIniValue value;
    QString text;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype chopLimit = 0;
    qsizetype i = 0;
    SkipBlanks(raw, i);
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            // A backslash at the very end is dropped.
            if (++i >= raw.size())
                break;
            TakeEscape(raw, i, text);
            chopLimit = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                SkipBlanks(raw, i);
                chopLimit = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            // An item that used quotes anywhere is not trimmed. Example: `a , "b "` gives the list
            // "a", "b ".
            if (!quoted)
                ChopBlanks(text, chopLimit);
            isList = true;
            value.list.append(text);
            text.clear();
            quoted = false;
            chopLimit = 0;
            ++i;
            SkipBlanks(raw, i);
        } else {
            // A run of plain bytes is decoded from UTF-8 as one piece, so a multibyte character is
            // never split.
            qsizetype end = i + 1;
            while (end < raw.size() && raw[end] != '\\' && raw[end] != '"' && (raw[end] != ',' || inQuotes))
                ++end;
            text += QString::fromUtf8(raw.mid(i, end - i));
            i = end;
        }
    }
    if (!quoted)
        ChopBlanks(text, chopLimit);
    // List items are not checked for the "@" forms below.
    if (isList) {
        value.list.append(text);
        value.kind = ProfileIniValue::Kind::List;
        return value;
    }
    // 11 and 12 are the lengths of "@ByteArray(" without and with the closing ")". Latin-1 takes
    // each character back as one byte, the reverse of EncodeProfileIniBytes.
    if (text.startsWith(QStringLiteral("@ByteArray(")) && text.endsWith(u')')) {
        value.kind = ProfileIniValue::Kind::Bytes;
        value.bytes = text.mid(11, text.size() - 12).toLatin1();
        return value;
    }
    // The kind stays Invalid, which readString reports as no value.
    if (text == QStringLiteral("@Invalid()"))
        return value;
    value.kind = ProfileIniValue::Kind::String;
    // How QSettings writes a text that holds a zero character.
    if (text.startsWith(QStringLiteral("@String(")) && text.endsWith(u')')) {
        // 8 and 9 are the lengths of "@String(" without and with ")".
        value.text = text.mid(8, text.size() - 9);
        return value;
    }
    // Any other text is a string, an empty value included; "@@" stands for a text that starts with
    // a single "@".
    value.text = text.startsWith(QStringLiteral("@@")) ? text.mid(1) : text;
    return value;
}

// Example: "@home" is written "@@home", which DecodeProfileIniValue reads back as "@home".
QByteArray EncodeProfileIniString(const QString& text)
{
    // A leading "@" marks a typed value; a text that starts with one gets a second.
    return EscapeString(text.startsWith(u'@') ? u'@' + text : text, true);
}

// Each byte becomes one character from 0 to 0xFF, so all but printable ASCII are written as hex
// escapes. The bytes 0x00, 0x41 become "@ByteArray(\0\x41)"; 0x41 is escaped because it is a hex
// digit right after a numeric escape. A comma among the bytes quotes the whole value, so it never
// reads back as a list.
QByteArray EncodeProfileIniBytes(const QByteArray& bytes)
{
    return EscapeString(QStringLiteral("@ByteArray(") + QString::fromLatin1(bytes) + u')', false);
}
