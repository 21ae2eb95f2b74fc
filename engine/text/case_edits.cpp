/*
 * Case edits of the rename stages that work one UTF-16 unit at a time. Lower and Upper keep a unit
 * whose mapping would leave the 16-bit range, so every edit here keeps the text's length except
 * InsertSpaceBeforeCapitals, which adds blanks.
 */
#include "engine/text/case_edits.h"

#include "engine/text/case_mapping.h"

namespace {

QChar Lower(QChar c)
{
    const char32_t mapped = QChar::toLower(char32_t(c.unicode()));
    return mapped <= 0xFFFF ? QChar(char16_t(mapped)) : c;
}

QChar Upper(QChar c)
{
    const char32_t mapped = QChar::toUpper(char32_t(c.unicode()));
    return mapped <= 0xFFFF ? QChar(char16_t(mapped)) : c;
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool StartsTitleWord(QChar previous)
{
    return QStringView(u"\n\t ().{[-_").contains(previous);
}

bool IsRomanNumeralLetter(QChar c)
{
    return QStringView(u"iIvVxXlLcCdDmM").contains(c);
}

}  // namespace

QString ToSentenceCase(const QString& text)
{
    QString result = text;
    bool capitalPending = true;
    for (QChar& c : result) {
        c = Lower(c);
        // ASCII letters and any unit from 128 up take the pending capital. Digits, blanks and
        // punctuation below 128 do not, so "1. abc" gives "1. Abc".
        if (capitalPending && (IsAsciiLetter(c) || c.unicode() >= 128)) {
            c = Upper(c);
            capitalPending = false;
        }
        // The dot is checked after the capital test, so a "." never takes the capital itself and
        // the next letter after it does.
        if (c == u'.')
            capitalPending = true;
    }
    return result;
}

QString ToTitleCase(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // Word starts are judged on the original text: "the (big)_day" gives "The (Big)_Day".
        const bool capital = i == 0 || StartsTitleWord(text[i - 1]);
        result[i] = capital ? Upper(text[i]) : Lower(text[i]);
    }
    return result;
}

QString ChangeRomanNumeralCase(const QString& text, int mode)
{
    // The whole text is converted once, and only the spans of Roman-numeral words are copied from
    // it. Unit mapping keeps positions equal in both texts.
    const QString converted = mode == 1 ? LowerCaseUnits(text) : UpperCaseUnits(text);
    QString result = text;
    qsizetype wordStart = 0;
    // The loop runs one step past the end so the last word is checked too. Each blank ends a word;
    // two blanks in a row give an empty span, which is skipped.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text[i].isSpace())
            continue;
        bool roman = i > wordStart;
        for (qsizetype j = wordStart; roman && j < i; ++j)
            roman = IsRomanNumeralLetter(text[j]);
        if (roman)
            result.replace(wordStart, i - wordStart, converted.mid(wordStart, i - wordStart));
        wordStart = i + 1;
    }
    return result;
}

QString InsertSpaceBeforeCapitals(const QString& text)
{
    if (text.size() <= 1)
        return text;
    QString result(text[0]);
    for (qsizetype i = 1; i < text.size(); ++i) {
        // A capital after a blank gets no second blank, and the first character is never preceded
        // by one, so "My Photos" stays as it is.
        if (text[i].isUpper() && !text[i - 1].isSpace())
            result += u' ';
        result += text[i];
    }
    return result;
}
