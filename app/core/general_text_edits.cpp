/*
 * Reads, removes and trims characters at the ends of strings, maps case, adds and strips double
 * quotes with backslash escaping, and tests texts for emptiness, digits and special characters.
 * The char16_t* overloads walk zero-terminated buffers and treat null as empty. The copy and list
 * forms reuse the in-place forms. The character getters return the zero QChar when there is
 * nothing to read.
 */
#include "app/core/general_text_edits.h"

#include <QLocale>

#include <algorithm>

QChar FirstChar(const QString& text)
{
    return text.isEmpty() ? QChar() : text.front();
}

QChar FirstCharOf(const char16_t* text)
{
    return text ? QChar(text[0]) : QChar();
}

QChar LastChar(const QString& text)
{
    return text.isEmpty() ? QChar() : text.back();
}

QChar LastCharOf(const char16_t* text)
{
    if (!text || !text[0])
        return QChar();
    const char16_t* end = text;
    // Stops on the element before the terminator; the empty check above guarantees that end[1] can
    // be read.
    while (end[1])
        ++end;
    return QChar(*end);
}

QChar PopFirstChar(QString& text)
{
    if (text.isEmpty())
        return QChar();
    const QChar first = text.front();
    text.remove(0, 1);
    return first;
}

QChar PopLastChar(QString& text)
{
    if (text.isEmpty())
        return QChar();
    const QChar last = text.back();
    text.chop(1);
    return last;
}

bool DeleteCharAt(QString& text, int index)
{
    if (index < 0 || index >= text.size())
        return false;
    text.remove(index, 1);
    return true;
}

bool RemovePrefix(QString& text, const QString& prefix, bool trim)
{
    if (prefix.isEmpty())
        return false;
    qsizetype start = 0;
    // Leading blanks are skipped before matching, so "  abc def" with prefix "abc" matches and
    // leaves " def", or "def" with trim.
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (!QStringView(text).mid(start).startsWith(prefix))
        return false;
    text = text.mid(start + prefix.size());
    if (trim) {
        qsizetype blanks = 0;
        while (blanks < text.size() && text.at(blanks).isSpace())
            ++blanks;
        text.remove(0, blanks);
    }
    return true;
}

bool RemoveSuffix(QString& text, const QString& suffix, bool trim)
{
    if (suffix.isEmpty())
        return false;
    qsizetype end = text.size();
    // Trailing blanks after the suffix go along with it: "file.txt  " with suffix ".txt" becomes
    // "file".
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    if (!QStringView(text).left(end).endsWith(suffix))
        return false;
    text.truncate(end - suffix.size());
    if (trim) {
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
    }
    return true;
}

void TrimChars(QString& text)
{
    text = text.trimmed();
}

void TrimChars(QString& text, const QString& set)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // "--a-b--" with set "-" becomes "a-b"; set characters inside the text stay.
    while (start < end && set.contains(text.at(start)))
        ++start;
    while (end > start && set.contains(text.at(end - 1)))
        --end;
    text = text.mid(start, end - start);
}

void TrimChar(QString& text, QChar c)
{
    if (!c.isNull())
        TrimChars(text, QString(c));
}

void TrimToDigits(QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && !text.at(first).isDigit())
        ++first;
    qsizetype last = text.size() - 1;
    // "ab12x3cd" becomes "12x3"; non-digits between the first and the last digit stay.
    while (last >= first && !text.at(last).isDigit())
        --last;
    text = first > last ? QString() : text.mid(first, last - first + 1);
}

bool MapCase(QString& text, unsigned flags)
{
    const bool linguistic = flags & kMapLinguisticCasing;
    // The linguistic bit is stripped before the switch, so asking for lower and upper case
    // together falls to the default and leaves the text unchanged.
    switch (flags & ~kMapLinguisticCasing) {
    case kMapLowerCase:
        // QLocale's toLower and toUpper follow the current locale's rules, while QString's follow
        // the locale-independent Unicode mapping.
        text = linguistic ? QLocale().toLower(text) : text.toLower();
        return true;
    case kMapUpperCase:
        text = linguistic ? QLocale().toUpper(text) : text.toUpper();
        return true;
    default:
        return false;
    }
}

void MakeLowerLinguistic(QString& text)
{
    MapCase(text, kMapLowerCase | kMapLinguisticCasing);
}

void MakeLowerAll(QStringList& items)
{
    for (QString& item : items)
        MakeLowerLinguistic(item);
}

void MakeUpperLinguistic(QString& text)
{
    MapCase(text, kMapUpperCase | kMapLinguisticCasing);
}

void MakeUpperAll(QStringList& items)
{
    for (QString& item : items)
        MakeUpperLinguistic(item);
}

QString LowerCopy(const QString& text)
{
    QString copy = text;
    MakeLowerLinguistic(copy);
    return copy;
}

QString UpperCopy(const QString& text)
{
    QString copy = text;
    MakeUpperLinguistic(copy);
    return copy;
}

QChar ToLowerChar(QChar c)
{
    return c.toLower();
}

QChar ToUpperChar(QChar c)
{
    return c.toUpper();
}

QChar ToggleCase(QChar c)
{
    // A character without case, such as a digit, comes back unchanged.
    if (c.isLower())
        return c.toUpper();
    if (c.isUpper())
        return c.toLower();
    return c;
}

bool IsQuoted(const QString& text)
{
    // The size test keeps a lone '"' from counting as both its opening and its closing quote.
    return text.size() > 1 && text.front() == u'"' && text.back() == u'"';
}

void Quote(QString& text)
{
    if (IsQuoted(text))
        return;
    // say "hi" becomes "say \"hi\"", and Unquote turns it back. A text that is already quoted is
    // left as it is, even when its inner quotes are not escaped.
    text.replace(u'"', QStringLiteral("\\\""));
    text = u'"' + text + u'"';
}

QString QuoteCopy(const QString& text)
{
    QString copy = text;
    Quote(copy);
    return copy;
}

void Unquote(QString& text)
{
    if (!IsQuoted(text))
        return;
    text = text.mid(1, text.size() - 2);
    text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

bool IsNullOrEmpty(const char16_t* text)
{
    return !text || !text[0];
}

bool IsNullOrEmpty(const QString& text)
{
    return text.isEmpty();
}

bool IsNullOrEmptyA(const char* text)
{
    return !text || !text[0];
}

bool IsNumberText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only the set of characters is checked, not their order or count, so "1.2.3" and "+-" both
    // pass.
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.isDigit() || c == u'+' || c == u'-' || c == u'.'; });
}

bool HasNoLetterOrDigit(const QString& text)
{
    return !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool IsSpecialChar(QChar c, unsigned flags)
{
    // Each flag bit tests its own set, so flags 3 checks both sets.
    if ((flags & 1) && QStringLiteral("#$%'").contains(c))
        return true;
    return (flags & 2) && QStringLiteral("!\"&(").contains(c);
}
