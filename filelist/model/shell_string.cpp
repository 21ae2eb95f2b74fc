/*
 * Pairs a display-name record with a copy of the item list that an Offset record points into.
 * Prepare clears the record, copies the list and hands back the record to be filled. GetText then
 * reads the form its kind names, giving empty text for an offset past the list.
 */
#include "shell_string.h"

STRRET& CShellString::Prepare(const ItemIdList* item, STRRET::Kind kind)
{
    Clear();
    m_item = CopyPidl(item);
    m_record.uType = kind;
    return m_record;
}

QString CShellString::GetText() const
{
    switch (m_record.uType) {
    case STRRET::WideString:
        return m_record.pOleStr;
    case STRRET::Offset: {
        // The offset comes from outside: it is only trusted within the held list.
        const QByteArray& bytes = m_item.GetBytes();
        if (m_record.uOffset >= quint32(bytes.size()))
            return {};
        const QByteArray tail = bytes.mid(qsizetype(m_record.uOffset));
        return QString::fromLocal8Bit(tail.left(tail.indexOf('\0') < 0 ? tail.size() : tail.indexOf('\0')));
    }
    case STRRET::InlineString:
        return QString::fromLocal8Bit(m_record.cStr);
    default:
        return {};
    }
}

void CShellString::Clear()
{
    m_record = STRRET();
}
