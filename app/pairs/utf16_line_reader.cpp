#include "app/pairs/utf16_line_reader.h"

#include <QStringDecoder>

namespace {

constexpr qint64 kBlockSize = 4096;

// Reads the whole file once and returns to its start.
bool IsValidUtf8(QFile& file)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(file.readAll());
    file.seek(0);
    return !decoder.hasError();
}

}  // namespace

bool CUTF16File::Open(const QString& path)
{
    m_file.setFileName(path);
    m_buffer.clear();
    m_offset = 0;
    m_utf16 = false;
    m_utf8 = false;
    m_bigEndian = false;
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mark = m_file.peek(3);
    if (mark.startsWith("\xFF\xFE") || mark.startsWith("\xFE\xFF")) {
        m_utf16 = true;
        m_bigEndian = mark.at(0) == '\xFE';
        m_file.skip(2);
    } else if (mark == "\xEF\xBB\xBF") {
        m_utf8 = true;  // the mark stays in the text as U+FEFF, as the 8-bit reading keeps it
    } else {
        m_utf8 = IsValidUtf8(m_file);
    }
    return true;
}

bool CUTF16File::FillBuffer()
{
    m_buffer.remove(0, m_offset);
    m_offset = 0;
    const QByteArray block = m_file.read(kBlockSize);
    m_buffer += block;
    return !block.isEmpty();
}

char16_t CUTF16File::PeekUnit() const
{
    const auto byte = [this](qsizetype i) { return char16_t(quint8(m_buffer.at(m_offset + i))); };
    if (!m_utf16)
        return byte(0);
    return m_bigEndian ? char16_t(byte(0) << 8 | byte(1)) : char16_t(byte(1) << 8 | byte(0));
}

bool CUTF16File::ReadString(QString& text)
{
    text.clear();
    if (!HasUnit() && !FillBuffer())
        return false;
    if (!HasUnit())  // an odd last byte of UTF-16 text
        return false;
    return m_utf16 ? ReadUtf16Line(text) : ReadByteLine(text);
}

bool CUTF16File::ReadUtf16Line(QString& text)
{
    for (;;) {
        if (!HasUnit() && (!FillBuffer() || !HasUnit()))
            return true;  // the last line has no line end
        const char16_t unit = PeekUnit();
        m_offset += 2;
        if (unit == u'\r' || unit == u'\n')
            break;
        if (unit != 0)
            text.append(QChar(unit));
    }
    if (HasUnit() || (FillBuffer() && HasUnit())) {
        const char16_t next = PeekUnit();
        if (next == u'\r' || next == u'\n')
            m_offset += 2;
    }
    return true;
}

bool CUTF16File::ReadByteLine(QString& text)
{
    QByteArray line;
    for (;;) {
        if (!HasUnit() && (!FillBuffer() || !HasUnit()))
            break;
        const qsizetype end = m_buffer.indexOf('\n', m_offset);
        if (end < 0) {
            line.append(m_buffer.constData() + m_offset, m_buffer.size() - m_offset);
            m_offset = m_buffer.size();
            continue;
        }
        line.append(m_buffer.constData() + m_offset, end - m_offset);
        m_offset = end + 1;
        break;
    }
    if (line.endsWith('\r'))
        line.chop(1);
    if (!m_utf8)
        text = QString::fromLatin1(line);
    else if (line.startsWith("\xEF\xBB\xBF"))  // fromUtf8 would drop the mark, which decides the first line
        text = QChar(0xFEFF) + QString::fromUtf8(line.mid(3));
    else
        text = QString::fromUtf8(line);
    return true;
}
