#include "app/pairs/utf16_line_reader.h"

namespace {

constexpr qint64 kBlockSize = 4096;

}  // namespace

bool CUTF16File::Open(const QString& path)
{
    m_file.setFileName(path);
    m_buffer.clear();
    m_offset = 0;
    m_utf16 = false;
    m_bigEndian = false;
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mark = m_file.peek(2);
    if (mark == QByteArrayLiteral("\xFF\xFE") || mark == QByteArrayLiteral("\xFE\xFF")) {
        m_utf16 = true;
        m_bigEndian = mark.at(0) == '\xFE';
        m_file.skip(2);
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
    for (;;) {
        if (!HasUnit() && (!FillBuffer() || !HasUnit()))
            break;
        const qsizetype end = m_buffer.indexOf('\n', m_offset);
        if (end < 0) {
            text += QString::fromLatin1(m_buffer.constData() + m_offset, m_buffer.size() - m_offset);
            m_offset = m_buffer.size();
            continue;
        }
        text += QString::fromLatin1(m_buffer.constData() + m_offset, end - m_offset);
        m_offset = end + 1;
        break;
    }
    if (text.endsWith(u'\r'))
        text.chop(1);
    return true;
}
