/*
 * Maps file attribute bits to the letters shown for them and applies an attribute change word to a
 * set of attributes. Each attribute has a set bit and a clear bit in the change word. ApplyChange
 * handles one such pair, and CombineAttributeChanges runs it once for each of the four attributes.
 */
#include "engine/text/attributes.h"

#include "platform/file_attributes.h"

namespace {

quint32 ApplyChange(quint32 attributes, quint32 changes, quint32 setBit, quint32 clearBit, quint32 attribute)
{
    if (changes & setBit)
        attributes |= attribute;
    // The clear test runs after the set test, so a word holding both bits ends with the attribute
    // cleared.
    if (changes & clearBit)
        attributes &= ~attribute;
    return attributes;
}

}  // namespace

QString FormatAttributeLetters(quint32 attributes)
{
    if (attributes == 0xFFFFFFFFu)
        return QString();
    QString letters;
    if (attributes & FileAttribute::ReadOnly)
        letters += u'R';
    if (attributes & FileAttribute::Archive)
        letters += u'A';
    if (attributes & FileAttribute::System)
        letters += u'S';
    if (attributes & FileAttribute::Hidden)
        letters += u'H';
    return letters;
}

quint32 CombineAttributeChanges(quint32 attributes, quint32 changes)
{
    attributes = ApplyChange(attributes, changes, kChangeSetReadOnly, kChangeClearReadOnly, FileAttribute::ReadOnly);
    attributes = ApplyChange(attributes, changes, kChangeSetArchive, kChangeClearArchive, FileAttribute::Archive);
    attributes = ApplyChange(attributes, changes, kChangeSetSystem, kChangeClearSystem, FileAttribute::System);
    return ApplyChange(attributes, changes, kChangeSetHidden, kChangeClearHidden, FileAttribute::Hidden);
}

// A set-system bit adds no letter here; only read-only, archive and hidden do. A word with
// set-read-only and set-hidden gives "RH".
QString FormatAttributeSetLetters(quint32 changes)
{
    QString letters;
    if (changes & kChangeSetReadOnly)
        letters += u'R';
    if (changes & kChangeSetArchive)
        letters += u'A';
    if (changes & kChangeSetHidden)
        letters += u'H';
    return letters;
}
