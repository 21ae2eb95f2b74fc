/*
 * Turns the text of an HTML colour control into a stored colour by trying three forms in turn: a
 * comma list, then "#" hex, then a colour name. Any text that fails its form gives 0.
 */
#include "ui/colour_text.h"

#include "ui/html/html_colour.h"

#include <QStringList>

#include <cctype>

COLORREF ColourFromText(const QString& text)
{
    if (text.contains(u',')) {
        const QStringList parts = text.split(u',');
        // Missing or non-numeric parts read as 0, so "10,20" gives blue 0.
        auto channel = [&parts](int index) { return index < parts.size() ? parts.at(index).trimmed().toInt() : 0; };
        return MakeColour(channel(0), channel(1), channel(2));
    }
    if (text.contains(u'#')) {
        if (text.size() != 7 || text.at(0) != u'#')
            return 0;
        for (const QChar c : QStringView(text).mid(1)) {
            if (c.unicode() >= 0x80 || !isxdigit(c.unicode()))
                return 0;
        }
        const uint rgb = text.mid(1).toUInt(nullptr, 16);
        return MakeColour(int(rgb >> 16), int(rgb >> 8), int(rgb));
    }
    COLORREF named = 0;
    return FindHtmlColourName(text, named) ? named : 0;
}
