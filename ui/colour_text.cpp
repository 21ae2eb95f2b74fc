#include "ui/colour_text.h"

#include <QColor>
#include <QStringList>

#include <cctype>

namespace {

// The HTML names spelt with "grey" that the controls' table does not hold ("LightGrey" it does).
bool isExcludedSpelling(const QString& name)
{
    static const QStringList excluded = {QStringLiteral("darkgrey"), QStringLiteral("darkslategrey"),
                                         QStringLiteral("dimgrey"), QStringLiteral("grey"),
                                         QStringLiteral("lightgray"), QStringLiteral("lightslategrey"),
                                         QStringLiteral("slategrey"), QStringLiteral("transparent"),
                                         QStringLiteral("rebeccapurple")};
    return excluded.contains(name.toLower());
}

COLORREF colourOfName(const QString& name)
{
    bool letters = !name.isEmpty();
    for (const QChar c : name)
        letters = letters && c.isLetter() && c.unicode() < 0x80;
    if (!letters || isExcludedSpelling(name))
        return 0;
    const QColor colour = QColor::fromString(name);
    return colour.isValid() ? MakeColour(colour.red(), colour.green(), colour.blue()) : 0;
}

}  // namespace

COLORREF ColourFromText(const QString& text)
{
    if (text.contains(u',')) {
        const QStringList parts = text.split(u',');
        auto channel = [&parts](int index) { return index < parts.size() ? parts.at(index).trimmed().toInt() : 0; };
        return MakeColour(channel(0), channel(1), channel(2));
    }
    if (text.contains(u'#')) {
        if (text.size() != 7 || text.at(0) != u'#')
            return 0;
        for (const QChar c : QStringView(text).mid(1)) {
            if (!isxdigit(c.unicode()) || c.unicode() >= 0x80)
                return 0;
        }
        const uint rgb = text.mid(1).toUInt(nullptr, 16);
        return MakeColour(int(rgb >> 16), int(rgb >> 8), int(rgb));
    }
    return colourOfName(text);
}
