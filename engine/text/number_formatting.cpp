/*
 * Turns numbers into text: in a base or as letters, as a decimal text with the locale's separators
 * and rounding, or as kilobytes. FormatNumberGrouped first checks that the text is a plain number.
 * It then rounds half up by carrying digit by digit through the text, groups the integer part in
 * threes, and drops the minus sign when every digit is zero.
 */
#include "engine/text/number_formatting.h"

#include "engine/text/case_mapping.h"

#include <algorithm>

namespace {

// Works in bijective base 26, where a remainder of 0 becomes "z" and borrows one from the rest.
// For 27: 27 % 26 is 1 ("a") and 1 is left, which gives "a", so the result is "aa". For 26 the
// result is "z". Zero and negative values give an empty text.
QString FormatLetters(qint64 value)
{
    QString letters;
    while (value > 0) {
        qint64 remainder = value % 26;
        value /= 26;
        if (remainder == 0) {
            remainder = 26;
            --value;
        }
        letters.prepend(QChar(u'a' + int(remainder) - 1));
    }
    return letters;
}

QString FormatRadix(qint64 value, int base)
{
    if (base == 10)
        return QString::number(value);
    // The unsigned cast prints a negative value's 64-bit pattern, so -1 in base 16 gives sixteen
    // "f" digits, which are upper-cased later.
    return QString::number(quint64(value), base);
}

// Accepts an optional leading "-", decimal digits and at most one "."; a second "." fails. At
// least one digit is required.
bool IsPlainNumber(const QString& text, qsizetype& integerStart, qsizetype& point)
{
    integerStart = text.startsWith(u'-') ? 1 : 0;
    point = -1;
    qsizetype digits = 0;
    for (qsizetype i = integerStart; i < text.size(); ++i) {
        if (text[i] == u'.' && point < 0)
            point = i;
        else if (text[i] >= u'0' && text[i] <= u'9')
            ++digits;
        else
            return false;
    }
    return digits > 0;
}

// Adds one to the last digit of a decimal text, carrying; returns true when a digit must go in front.
bool IncrementDigits(QString& digits)
{
    // "199" becomes "200" and returns false; "99" becomes "00" and returns true, as does an empty
    // text.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
    }
    return true;
}

QString GroupThousands(const QString& integer, const QString& separator)
{
    QString grouped;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits left from it to
        // the end, so "1234567" becomes "1,234,567".
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += separator;
        grouped += integer[i];
    }
    return grouped;
}

}  // namespace

QString FormatNumberInBase(qint64 value, int base, int padWidth)
{
    if (base < 2 || base > 38)
        return QString();
    const bool letters = base >= 37;
    QString text = letters ? FormatLetters(value) : FormatRadix(value, base);
    const int width = std::min(padWidth, kMaxNumberPadWidth);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), letters ? u'a' : u'0'));
    // Base 38 keeps its lower-case letters; every other result is upper-cased.
    return base == 38 ? text : UpperCaseUnits(text);
}

QString FormatNumberGrouped(const QString& number, int digits, const QLocale& locale)
{
    const QString decimalPoint = locale.decimalPoint();
    if (digits == -1) {
        const qsizetype at = number.indexOf(decimalPoint);
        // Counts the characters after the locale's decimal point; without one, no decimals.
        digits = at < 0 ? 0 : int(number.size() - at - decimalPoint.size());
    }
    qsizetype integerStart = 0, point = -1;
    if (digits < 0 || !IsPlainNumber(number, integerStart, point))
        return number;
    const bool negative = integerStart == 1;
    QString integer = number.mid(integerStart, point < 0 ? -1 : point - integerStart);
    QString fraction = point < 0 ? QString() : number.mid(point + 1);
    if (fraction.size() > digits) {
        // Half up on the first dropped digit: "-0.04" with one digit gives "0.0", and the zero
        // check below removes the sign.
        const bool roundUp = fraction[digits] >= u'5';
        fraction.truncate(digits);
        // A fraction that overflows carries into the integer part, and an integer that overflows
        // gains a leading "1". "9.95" with one digit gives "10.0". With zero digits the fraction
        // is empty and carries at once, so "2.5" gives "3".
        if (roundUp && IncrementDigits(fraction) && IncrementDigits(integer))
            integer.prepend(u'1');
    }
    fraction = fraction.leftJustified(digits, u'0');
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    QString text = GroupThousands(integer, locale.groupSeparator());
    if (digits > 0)
        text += decimalPoint + fraction;
    // Separators and the decimal point fall outside 1 to 9, so only a digit from 1 to 9 counts as
    // nonzero.
    const bool zero = std::all_of(text.begin(), text.end(), [](QChar c) { return c < u'1' || c > u'9'; });
    return negative && !zero ? locale.negativeSign() + text : text;
}

QString FormatSizeInKilobytes(quint64 bytes, const QLocale& locale)
{
    // Only a remainder above 512 rounds up: 1536 bytes give 1 KB, and 1537 bytes give 2 KB.
    const quint64 kilobytes = bytes / 1024 + (bytes % 1024 > 512 ? 1 : 0);
    // QString::number writes no decimal point, so the -1 resolves to no decimals.
    return FormatNumberGrouped(QString::number(kilobytes), -1, locale) + QStringLiteral(" KB");
}
