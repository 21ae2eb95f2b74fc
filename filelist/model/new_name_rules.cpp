#include "new_name_rules.h"

#include <QList>
#include <QStringView>

namespace {

bool IsForbiddenCharacter(QChar c)
{
    static const QString forbidden = QStringLiteral("/:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c);
}

bool IsBadSegment(QStringView segment)
{
    return segment.isEmpty() || segment == u"." || segment == u"..";
}

}  // namespace

NewNameCheck CheckNewName(const QString& newName, bool allowSubPaths)
{
    NewNameCheck check;
    for (QChar c : newName) {
        if (IsForbiddenCharacter(c) || (c == u'\\' && !allowSubPaths)) {
            check.invalid = true;
            return check;
        }
    }
    for (QStringView segment : QStringView(newName).split(u'\\')) {
        if (IsBadSegment(segment)) {
            check.invalid = true;
            return check;
        }
    }
    check.subPath = newName.contains(u'\\');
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
        if (separator && !normalised.isEmpty() && normalised.back() == c)
            continue;
        normalised.append(c);
    }
    if (normalised.back() != u'/' && normalised.back() != u'\\')
        normalised.append(u'/');
    return normalised;
}
