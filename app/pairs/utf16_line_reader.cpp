/*
 * Reads the whole file once in Open, which chooses UTF-16, UTF-8 or a guessed legacy page, then
 * gives one line per ReadString call. UTF-16 bytes are kept raw and walked two at a time through
 * m_offset. Other text is decoded up front, and m_offset then counts characters of m_text.
 */
#include "app/pairs/utf16_line_reader.h"

#include "app/core/code_page.h"
#include "app/core/text_encoding_guess.h"
#include "platform/file_read.h"

#include <QStringDecoder>

namespace {

// Only the decoder's error flag decides the result, so an empty file counts as valid UTF-8.
bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString DecodeLegacy(const QByteArray& bytes)
{
    const unsigned codePage = GuessTextCodePage(bytes);
    bool ok = false;
    QString text = DecodeCodePage(bytes, codePage, &ok);
    // Latin-1 maps each byte to one character, so it serves whenever DecodeCodePage reports
    // failure.
    return ok ? text : QString::fromLatin1(bytes);
}

}  // namespace

bool CUTF16File::Open(const QString& path)
{
    // Every field is reset, so a failed open leaves an empty reader whose ReadString returns false
    // at once.
    m_error.clear();
    m_buffer.clear();
    m_text.clear();
    m_offset = 0;
    m_utf16 = false;
    m_utf8 = false;
    m_bigEndian = false;
    FileReadResult read = ReadRegularFile(path, kMaxFileSize);
    if (!read.ok()) {
        m_error = read.error;
        return false;
    }
    const QByteArray& bytes = read.bytes;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        m_utf16 = true;
        m_bigEndian = bytes.at(0) == '\xFE';
        m_buffer = bytes;
        // The offset starts past the mark, so the mark never reaches a line.
        m_offset = 2;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_utf8 = true;
        // The mark stays in the text as U+FEFF, which decides the separator of the first line.
        m_text = QChar(0xFEFF) + QString::fromUtf8(bytes.mid(3));
    } else if (IsValidUtf8(bytes)) {
        m_utf8 = true;
        m_text = QString::fromUtf8(bytes);
    } else {
        m_text = DecodeLegacy(bytes);
    }
    return true;
}

char16_t CUTF16File::PeekUnit() const
{
    // Needs HasUnit() to be true. Bytes 41 00 give U+0041 when little-endian and 0x4100 when
    // big-endian.
    const auto byte = [this](qsizetype i) { return char16_t(quint8(m_buffer.at(m_offset + i))); };
    return m_bigEndian ? char16_t(byte(0) << 8 | byte(1)) : char16_t(byte(1) << 8 | byte(0));
}

bool CUTF16File::ReadString(QString& text)
{
    text.clear();
    if (m_utf16)
        return HasUnit() && ReadUtf16Line(text);  // an odd last byte of UTF-16 text ends it
    return ReadTextLine(text);
}

bool CUTF16File::ReadUtf16Line(QString& text)
{
    while (HasUnit()) {
        const char16_t unit = PeekUnit();
        m_offset += 2;
        if (unit == u'\r' || unit == u'\n') {
            // Traced on "A\r\n\r\nB", the calls return "A", then an empty line, then "B".
            if (HasUnit() && (PeekUnit() == u'\r' || PeekUnit() == u'\n'))
                m_offset += 2;
            break;
        }
        if (unit != 0)
            text.append(QChar(unit));
    }
    return true;
}

bool CUTF16File::ReadTextLine(QString& text)
{
    if (m_offset >= m_text.size())
        return false;
    qsizetype end = m_text.indexOf(u'\n', m_offset);
    if (end < 0)
        end = m_text.size();
    text = m_text.mid(m_offset, end - m_offset);
    // Without a final LF, end is the size and the offset passes it, so the next call returns
    // false. Text that ends in LF yields no trailing empty line.
    m_offset = end + 1;
    if (text.endsWith(u'\r'))
        text.chop(1);
    return true;
}
