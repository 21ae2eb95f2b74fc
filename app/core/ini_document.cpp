/*
 * Holds an INI file as sections of lines, each line keeping its decoded text, its original bytes
 * and its line-end bytes, so that untouched lines are written back byte for byte. fromBytes picks
 * the encoding from a byte-order mark, an earlier decision or a guess, splits the body into lines,
 * and appendLine groups them into sections before indexKeys records where each key sits. value
 * reads through the folded section and key indexes, while setValue and removeKey edit lines in
 * place. Removed lines are only marked, so the stored line positions stay valid. toBytes joins the
 * remaining lines, using the file's first line end wherever a line has none of its own.
 */
#include "app/core/ini_document.h"

#include "app/core/code_page.h"
#include "app/core/text_encoding_guess.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Trimming before folding makes "  Name " and "NAME" the same index entry.
QString fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

// Zero characters read as blanks, as the profile functions see them; the file keeps them.
QString parsed(const QString& line)
{
    // Copies only when a zero character is present; most lines pass through unchanged.
    if (!line.contains(QChar(0)))
        return line;
    QString copy = line;
    return copy.replace(QChar(0), QChar(u' '));
}

std::optional<QString> sectionNameOf(const QString& line)
{
    const QString trimmed = parsed(line).trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    // Text after the first ']' is ignored: "[ Main ] ; x" gives close 7 and the name "Main".
    // Without a ']', mid(1, -1) takes the rest of the line.
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// Comment lines hold no key even when they hold "=".
std::optional<QString> keyNameOf(const QString& line)
{
    const QString trimmed = parsed(line).trimmed();
    if (trimmed.startsWith(u';'))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    // The key ends at the first '=', so "a = b = c" has the key "a".
    return trimmed.left(equals).trimmed();
}

QString valueOf(const QString& line)
{
    QString value = parsed(line.mid(line.indexOf(u'=') + 1)).trimmed();
    // One enclosing pair of the same quote, double or single, as the profile functions strip it.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// Taken unit by unit, so that even a broken file reads back unchanged when written.
QString decodeUtf16(const QByteArray& bytes, bool bigEndian)
{
    // A trailing odd byte would be dropped here, which is why fromBytes sets it aside first. No
    // unit is validated, so lone surrogates survive a round trip.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar first = data[2 * i];
        const uchar second = data[2 * i + 1];
        text[i] = bigEndian ? QChar(second, first) : QChar(first, second);
    }
    return text;
}

QByteArray encodeUtf16(const QString& text, bool bigEndian)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // For big-endian the low byte goes second: unit 0x00E9 becomes bytes 00 E9.
        bytes[2 * i + (bigEndian ? 1 : 0)] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + (bigEndian ? 0 : 1)] = static_cast<char>(unit >> 8);
    }
    return bytes;
}

struct LineSpan {
    qsizetype start;
    qsizetype length;
    qsizetype endLength;
};

// Lines end at CR LF, LF or CR; works on bytes and on UTF-16 text alike.
template <typename Text> std::vector<LineSpan> splitLines(const Text& text)
{
    std::vector<LineSpan> spans;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // In "a\r\nb" the CR at 1 is followed by LF, giving span {0, 1, 2}. The loop then skips
        // past the LF, and the last span is {3, 1, 0}.
        const qsizetype endLength = c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
        spans.push_back({start, i - start, endLength});
        i += endLength - 1;
        start = i + 1;
    }
    // A text that ends in a line end adds no empty final span; only an unterminated last line gets
    // endLength 0.
    if (start < text.size())
        spans.push_back({start, text.size() - start, 0});
    return spans;
}

// The line end's bytes; the usual ones share one copy instead of a copy per line.
QByteArray lineEndAt(const QByteArray& bytes, qsizetype position, qsizetype length)
{
    static const QByteArray lf("\n"), crlf("\r\n"), cr("\r");
    const QByteArrayView end = QByteArrayView(bytes).sliced(position, length);
    return end == lf ? lf : end == crlf ? crlf : end == cr ? cr : end.toByteArray();
}

bool isUtf16(IniDocument::Encoding encoding)
{
    return encoding == IniDocument::Encoding::Utf16LE || encoding == IniDocument::Encoding::Utf16BE;
}

bool validIn(const QByteArray& bytes, const IniDocument::TextEncoding& encoding)
{
    if (encoding.encoding == IniDocument::Encoding::Legacy) {
        bool valid = false;
        DecodeCodePage(bytes, encoding.legacyCodePage, &valid);
        return valid;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // A decided UTF-8 encoding, marked or not, is accepted only when the bytes decode without
    // error.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

}  // namespace

IniDocument::IniDocument()
{
    // The first section has no header and holds whatever precedes the first one.
    m_sections.emplace_back();
    m_mark = "\xEF\xBB\xBF";
    // An empty first line ending in "\n", so the mark written by toBytes stands on a line of its
    // own.
    m_sections.back().lines.push_back(Line {QString(), QByteArray(), "\n"});
}

IniDocument IniDocument::fromBytes(const QByteArray& bytes, std::optional<TextEncoding> decided)
{
    IniDocument document;
    // The default empty line and mark are dropped; the headerless first section stays.
    document.m_sections.front().lines.clear();
    document.m_mark.clear();
    TextEncoding& encoding = document.m_encoding;
    for (const auto& [mark, kind] :
         {std::pair {"\xFF\xFE", Encoding::Utf16LE}, std::pair {"\xFE\xFF", Encoding::Utf16BE},
          std::pair {"\xEF\xBB\xBF", Encoding::Utf8Bom}}) {
        if (bytes.startsWith(mark)) {
            document.m_mark = mark;
            encoding = TextEncoding {kind, 0};
            break;
        }
    }
    QByteArray body = bytes.mid(document.m_mark.size());
    if (document.m_mark.isEmpty()) {
        // UTF-16 is only ever taken from its mark. A remembered "marked UTF-8" becomes plain UTF-8
        // because these bytes carry no mark.
        if (decided && !isUtf16(decided->encoding) && validIn(body, *decided)) {
            encoding = *decided;
            if (encoding.encoding == Encoding::Utf8Bom)
                encoding.encoding = Encoding::Utf8;
        } else {
            const unsigned codePage = GuessTextCodePage(body);
            encoding = codePage == CodePage::Utf8 ? TextEncoding {Encoding::Utf8, 0}
                                                  : TextEncoding {Encoding::Legacy, codePage};
        }
    }

    std::vector<Line> lines;
    if (isUtf16(encoding.encoding)) {
        // The odd byte is appended again by toBytes, after everything else.
        if (body.size() % 2 != 0) {
            document.m_oddByte = body.right(1);
            body.chop(1);
        }
        const QString text = decodeUtf16(body, encoding.encoding == Encoding::Utf16BE);
        // Byte offsets are twice the unit offsets.
        for (const LineSpan& span : splitLines(text))
            lines.push_back(Line {text.mid(span.start, span.length), body.mid(2 * span.start, 2 * span.length),
                                  lineEndAt(body, 2 * (span.start + span.length), 2 * span.endLength)});
    } else {
        const std::vector<LineSpan> spans = splitLines(body);
        lines.reserve(spans.size());
        // A legacy page is decoded as a whole, once: its line ends are the same bytes as in ASCII.
        std::vector<LineSpan> textSpans;
        QString legacyText;
        if (encoding.encoding == Encoding::Legacy) {
            legacyText = DecodeCodePage(body, encoding.legacyCodePage);
            textSpans = splitLines(legacyText);
        }
        // When the whole decoded text splits into as many lines as the bytes do, its spans are
        // used line for line. Otherwise each line is decoded on its own.
        const bool wholeText = textSpans.size() == spans.size();
        for (size_t i = 0; i < spans.size(); ++i) {
            const QByteArray raw = body.mid(spans[i].start, spans[i].length);
            QString text = encoding.encoding != Encoding::Legacy ? QString::fromUtf8(raw)
                           : wholeText ? legacyText.mid(textSpans[i].start, textSpans[i].length)
                                       : DecodeCodePage(raw, encoding.legacyCodePage);
            lines.push_back(Line {text, raw, lineEndAt(body, spans[i].start + spans[i].length, spans[i].endLength)});
        }
    }

    // The first line end found is kept as text, so encode can render it in whatever encoding a
    // later save uses.
    const auto firstEnd = std::find_if(lines.cbegin(), lines.cend(), [](const Line& l) { return !l.end.isEmpty(); });
    if (firstEnd != lines.cend())
        document.m_lineEnd = isUtf16(encoding.encoding)
                                 ? decodeUtf16(firstEnd->end, encoding.encoding == Encoding::Utf16BE)
                                 : QString::fromLatin1(firstEnd->end);
    // An empty file counts as ending in a line end.
    document.m_endsWithLineEnd = lines.empty() || !lines.back().end.isEmpty();
    for (Line& line : lines)
        document.appendLine(std::move(line));
    // Key positions are indexes within their section, so they are recorded only after every line
    // has been placed.
    document.indexKeys();
    return document;
}

void IniDocument::appendLine(Line line)
{
    // Every header opens a new section, even a duplicate. Only the first section of a name enters
    // the index, so later duplicates are written back but never read.
    if (const std::optional<QString> name = sectionNameOf(line.text)) {
        if (!m_sectionIndex.contains(fold(*name)))
            m_sectionIndex.insert(fold(*name), static_cast<int>(m_sections.size()));
        m_sections.emplace_back();
    }
    m_sections.back().lines.push_back(std::move(line));
}

void IniDocument::indexKeys()
{
    for (Section& section : m_sections) {
        // The header is skipped so that "[a=b]" is not taken for a key.
        const bool hasHeader = !section.lines.empty() && sectionNameOf(section.lines.front().text);
        for (size_t i = hasHeader ? 1 : 0; i < section.lines.size(); ++i) {
            if (const std::optional<QString> key = keyNameOf(section.lines[i].text))
                section.keys[fold(*key)].append(static_cast<int>(i));
        }
    }
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const auto sectionAt = m_sectionIndex.constFind(fold(section));
    if (sectionAt == m_sectionIndex.cend())
        return std::nullopt;
    const Section& found = m_sections[*sectionAt];
    const auto line = found.keys.constFind(fold(key));
    if (line == found.keys.cend())
        return std::nullopt;
    return valueOf(found.lines[line->first()].text);
}

QByteArray IniDocument::encode(const QString& text) const
{
    switch (m_encoding.encoding) {
    case Encoding::Utf16LE:
        return encodeUtf16(text, false);
    case Encoding::Utf16BE:
        return encodeUtf16(text, true);
    case Encoding::Legacy:
        return EncodeCodePage(text, m_encoding.legacyCodePage);
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        break;
    }
    // Both UTF-8 kinds encode alike; the mark comes from m_mark in toBytes.
    return text.toUtf8();
}

QByteArray IniDocument::encodeNew(const QString& text)
{
    if (m_encoding.encoding == Encoding::Legacy) {
        bool ok = false;
        QByteArray bytes = EncodeCodePage(text, m_encoding.legacyCodePage, &ok);
        if (ok)
            return bytes;
        // After conversion, encode below yields UTF-16LE for this text as well.
        convertToUtf16();
    }
    return encode(text);
}

void IniDocument::convertToUtf16()
{
    m_encoding = TextEncoding {Encoding::Utf16LE, 0};
    m_mark = "\xFF\xFE";
    for (Section& section : m_sections) {
        for (Line& line : section.lines) {
            line.raw = encode(line.text);
            // Legacy line ends are ASCII bytes, so Latin-1 recovers them for re-encoding.
            line.end = encode(QString::fromLatin1(line.end));
        }
    }
}

IniDocument::Section& IniDocument::sectionForWriting(const QString& name)
{
    auto sectionAt = m_sectionIndex.constFind(fold(name));
    if (sectionAt == m_sectionIndex.cend()) {
        const QString header = u'[' + name.trimmed() + u']';
        Section added;
        // The empty end makes toBytes put the document's line end after the header.
        added.lines.push_back(Line {header, encodeNew(header), QByteArray()});
        sectionAt = m_sectionIndex.insert(fold(name), static_cast<int>(m_sections.size()));
        m_sections.push_back(std::move(added));
    }
    return m_sections[*sectionAt];
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    // "a\r\nb" becomes "a  b".
    QString flat = value;
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');

    Section& target = sectionForWriting(section);
    if (const auto found = target.keys.constFind(fold(key)); found != target.keys.cend()) {
        // Only the first occurrence is rewritten; later duplicates stay as they are.
        Line& line = target.lines[found->first()];
        // Encoded first, because encodeNew may convert the document to UTF-16, and then the key
        // bytes must come from encode rather than from the old raw bytes.
        const QByteArray valueBytes = encodeNew(u'=' + flat);
        const QString storedKey = line.text.left(line.text.indexOf(u'=')).trimmed();
        // The key's own bytes stay, even where they do not decode.
        const QByteArray keyBytes =
            isUtf16(m_encoding.encoding) ? encode(storedKey) : line.raw.left(line.raw.indexOf('=')).trimmed();
        line.text = storedKey + u'=' + flat;
        line.raw = keyBytes + valueBytes;
        return;
    }
    // After the last line that is not blank, so blank lines keep separating the sections; lines
    // removed there go for good now, so that adding keys after many removals stays linear.
    std::vector<Line>& lines = target.lines;
    size_t insertAt = lines.size();
    // Position 0, the header or the first line, is never passed. With [header, a=1, "", ""],
    // insertAt becomes 2.
    while (insertAt > 1 && (lines[insertAt - 1].removed || parsed(lines[insertAt - 1].text).trimmed().isEmpty()))
        --insertAt;
    // Lines from insertAt on are blank or removed and hold no indexed key, so erasing and
    // inserting there shift no stored position.
    lines.erase(std::remove_if(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), lines.end(),
                               [](const Line& line) { return line.removed; }),
                lines.end());
    const QString text = key.trimmed() + u'=' + flat;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line {text, encodeNew(text), QByteArray()});
    target.keys[fold(key)].append(static_cast<int>(insertAt));
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    const auto sectionAt = m_sectionIndex.constFind(fold(section));
    if (sectionAt == m_sectionIndex.cend())
        return false;
    Section& target = m_sections[*sectionAt];
    const auto found = target.keys.find(fold(key));
    if (found == target.keys.end())
        return false;
    // Marked, not erased, so the other stored positions stay valid. A remaining duplicate then
    // becomes the value read.
    target.lines[found->takeFirst()].removed = true;
    if (found->isEmpty())
        target.keys.erase(found);
    return true;
}

QByteArray IniDocument::toBytes() const
{
    // Encoded once, in the encoding of this save.
    const QByteArray lineEnd = encode(m_lineEnd);
    QByteArray bytes = m_mark;
    const Line* last = nullptr;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines) {
            if (line.removed)
                continue;
            if (last)
                bytes += last->end.isEmpty() ? lineEnd : last->end;
            bytes += line.raw;
            last = &line;
        }
    }
    // The last line's end is written only when the file as read ended with one.
    if (last && m_endsWithLineEnd)
        bytes += last->end.isEmpty() ? lineEnd : last->end;
    return bytes + m_oddByte;
}
