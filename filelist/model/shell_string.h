#pragma once

#include "shell_pidl.h"

#include <QByteArray>
#include <QString>

// A display name as a folder hands it back: as text, as an offset into the item's own list, or as 8-bit
// text held inline.
struct STRRET {
    enum Kind : quint32 { WideString = 0, Offset = 1, InlineString = 2 };
    quint32 uType = WideString;
    QString pOleStr;
    quint32 uOffset = 0;
    QByteArray cStr;
};

class CShellString {
public:
    STRRET& Prepare(const ItemIdList* item, STRRET::Kind kind);
    QString GetText() const;
    void Clear();

private:
    CShellPidl m_item;
    STRRET m_record;
};
