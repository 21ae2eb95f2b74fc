#pragma once

#include <QString>

// Set and clear bits of the attribute change word.
enum AttributeChangeBits : quint32 {
    kChangeSetReadOnly = 0x1,
    kChangeClearReadOnly = 0x2,
    kChangeSetArchive = 0x10,
    kChangeClearArchive = 0x20,
    kChangeSetHidden = 0x100,
    kChangeClearHidden = 0x200,
    kChangeSetSystem = 0x1000,
    kChangeClearSystem = 0x2000,
};

// "R", "A", "S", "H" for the set FileAttribute bits, in that order; flags of -1 (unknown) give an empty text.
QString FormatAttributeLetters(quint32 attributes);
// The attributes after a change word; a clear bit wins over the set bit of the same attribute.
quint32 CombineAttributeChanges(quint32 attributes, quint32 changes);
// "R", "A", "H" for the set bits of a change word.
QString FormatAttributeSetLetters(quint32 changes);
