/*
 * Thin wrappers over Qt's UTF-8 and number conversions, plus a hand-written int parser that clamps
 * instead of failing.
 */
#include "engine/text/text_conversion.h"

#include <algorithm>
#include <limits>

QString Utf8ToWide(const QByteArray& utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray WideToUtf8(const QString& text)
{
    return text.toUtf8();
}

QString IntToString(int value)
{
    return QString::number(value);
}

int TextToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // The negative limit is 2147483648, so the lowest int parses exactly. Clamping at each digit
    // keeps value * 10 within qint64: "-99999999999" gives the int minimum, and "  +12ab" gives
    // 12.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text[i].unicode() - u'0'));
    return int(negative ? -value : value);
}
