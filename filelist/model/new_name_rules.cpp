/*
 * Checks a proposed new name in one pass and tidies a move or copy location. The name is split at
 * "\" into segments, and the end of the text counts as a final separator. Any forbidden character,
 * or any empty, "." or ".." segment, makes the name invalid. A "\" is accepted only when sub-paths
 * are allowed, and then it marks the name as a sub-path.
 */
#include "new_name_rules.h"

#include <QStringView>

namespace {

bool IsForbiddenCharacter(QChar c)
{
    switch (c.unicode()) {
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
    case 0x7F:
        return true;
    default:
        // Code points below 0x20 are control characters and are rejected, like 0x7F above.
        return c.unicode() < 0x20;
    }
}

bool IsBadSegment(QStringView segment)
{
    return segment.isEmpty() || segment == u"." || segment == u"..";
}

}  // namespace

// Asked for every row of a preview and every item of a rename: one pass, nothing allocated.
NewNameCheck CheckNewName(const QString& newName, bool allowSubPaths)
{
    NewNameCheck check;
    qsizetype segmentStart = 0;
    for (qsizetype at = 0; at <= newName.size(); ++at) {
        const bool end = at == newName.size();
        if (!end && newName[at] != u'\\') {
            if (IsForbiddenCharacter(newName[at]))
                return {true, false};
            continue;
        }
        // An empty name fails here because its only segment is empty. A trailing "\" also fails,
        // because it leaves an empty last segment. "a\b" passes with sub-paths allowed and gives
        // {false, true}.
        if ((!end && !allowSubPaths) || IsBadSegment(QStringView(newName).sliced(segmentStart, at - segmentStart)))
            return {true, false};
        check.subPath = check.subPath || !end;
        segmentStart = at + 1;
    }
    return check;
}

QString NormaliseNewLocation(const QString& location)
{
    if (location.isEmpty())
        return location;
    QString normalised;
    normalised.reserve(location.size() + 1);
    for (QChar c : location) {
        const bool separator = c == u'/' || c == u'\\';
        // Only a repeat of the same separator is dropped, so "a//b" becomes "a/b/", while "/\" is
        // kept as it is.
        if (separator && !normalised.isEmpty() && normalised.back() == c)
            continue;
        normalised.append(c);
    }
    if (normalised.back() != u'/' && normalised.back() != u'\\')
        normalised.append(u'/');
    return normalised;
}
