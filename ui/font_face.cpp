/*
 * Checks a name against the font database's family list, ignoring case; an empty name never
 * matches.
 */
#include "ui/font_face.h"

#include <QFontDatabase>
#include <QStringList>

bool FontFaceExists(const QString& faceName)
{
    if (faceName.isEmpty())
        return false;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (family.compare(faceName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
