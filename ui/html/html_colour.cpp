/*
 * Turns an HTML colour value into a COLORREF, trying a name from the colour table first and
 * otherwise reading up to six hex digits as three pairs.
 */
#include "ui/html/html_colour.h"

namespace {

int HexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Leading hexadecimal digits of a two-character piece; none read as 0.
int ReadPair(QStringView text, qsizetype start)
{
    int value = 0;
    // Stops at the first non-hex character or at the text's end. So "#abc" gives red 171 ("ab"),
    // green 12 ("c") and blue 0, and "#1g2233" gives red 1.
    for (qsizetype i = start; i < start + 2 && i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

COLORREF ParseHtmlColour(const QString& text)
{
    COLORREF named = 0;
    if (FindHtmlColourName(text, named))
        return named;
    QStringView digits(text);
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);
    return MakeColour(ReadPair(digits, 0), ReadPair(digits, 2), ReadPair(digits, 4));
}
