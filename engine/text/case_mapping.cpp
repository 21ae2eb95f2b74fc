/*
 * Case mapping done one UTF-16 unit at a time. A unit is kept when its mapping would need a
 * surrogate pair. ASCII units take a fast path that adds 32 to A to Z; other units go through the
 * Qt Unicode tables.
 */
#include "engine/text/case_mapping.h"

namespace {

template <typename Map> QString MapUnits(const QString& text, Map map)
{
    QString result = text;
    for (QChar& c : result) {
        // Each unit is mapped alone, so a surrogate half maps to itself rather than being read as
        // part of a pair.
        const char32_t mapped = map(c.unicode());
        // A lone unit never becomes a surrogate pair: that would change the length.
        if (mapped <= 0xFFFF)
            c = QChar(char16_t(mapped));
    }
    return result;
}

}  // namespace

char16_t FoldCaseUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
    const char32_t folded = QChar::toCaseFolded(char32_t(unit));
    return folded <= 0xFFFF ? char16_t(folded) : unit;
}

char16_t LowerCaseUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
    const char32_t lower = QChar::toLower(char32_t(unit));
    return lower <= 0xFFFF ? char16_t(lower) : unit;
}

QString LowerCaseUnits(const QString& text)
{
    return MapUnits(text, [](char16_t u) { return char32_t(LowerCaseUnit(u)); });
}

QString UpperCaseUnits(const QString& text)
{
    // Upper case has no ASCII fast path; every unit goes through QChar::toUpper.
    return MapUnits(text, [](char16_t u) { return QChar::toUpper(char32_t(u)); });
}

QString FoldCaseUnits(const QString& text)
{
    return MapUnits(text, [](char16_t u) { return char32_t(FoldCaseUnit(u)); });
}
