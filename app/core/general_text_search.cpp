/*
 * Finds text, characters and whole words in strings, replaces matches, and compares and sorts
 * string lists. ReplaceText calls FindWordOrText in a loop and starts each new search after the
 * text it inserted. The sort functions take a StringCompare pointer and wrap it for
 * std::stable_sort. isWordDelimiter holds the fixed delimiter set used by the whole-word checks.
 */
#include "app/core/general_text_search.h"

#include "app/core/general_numbers.h"
#include "app/core/general_text_edits.h"
#include "engine/text/text_matching.h"

#include <algorithm>
#include <cmath>

namespace {

bool isWordDelimiter(QChar c)
{
    static const QString delimiters = QStringLiteral("()-\\/{}[]:;,. ?\"'\n\r\t");
    return delimiters.contains(c);
}

}  // namespace

int FindWordOrText(const QString& search, const QString& target, bool caseSensitive, bool wholeWord, int start)
{
    const QString needle = wholeWord ? search.trimmed() : search;
    if (needle.isEmpty() || search.size() > target.size() || start < 0)
        return -1;
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A hit that is not bounded by delimiters resumes the search at hit + 1: "cat" in "concat cat"
    // first hits 3, which follows 'n', then hits 7, which follows a blank and ends the text, so 7
    // is returned.
    for (qsizetype from = start; from <= target.size();) {
        const qsizetype hit = target.indexOf(needle, from, sensitivity);
        if (hit < 0)
            return -1;
        if (!wholeWord)
            return static_cast<int>(hit);
        const qsizetype after = hit + needle.size();
        const bool startsWord = hit == 0 || isWordDelimiter(target.at(hit - 1));
        const bool endsWord = after >= target.size() || isWordDelimiter(target.at(after));
        if (startsWord && endsWord)
            return static_cast<int>(hit);
        from = hit + 1;
    }
    return -1;
}

int FindCharEx(QChar c, const QString& text, bool caseSensitive, int start)
{
    // A negative start becomes 0. The other-case fallback searches from 0, and only when the exact
    // character was not found: 'a' in "Abc" gives 0 case-insensitively.
    const qsizetype found = text.indexOf(c, std::max(start, 0));
    if (found >= 0 || caseSensitive)
        return static_cast<int>(found);
    return static_cast<int>(text.indexOf(ToggleCase(c)));
}

int FindOneOf(const QString& text, const QString& characters, bool caseSensitive)
{
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (characters.contains(text.at(i), sensitivity))
            return static_cast<int>(i);
    }
    return -1;
}

int ReplaceText(const QString& find, const QString& replace, QString& text, bool caseSensitive, bool wholeWord)
{
    if (find.isEmpty() || text.isEmpty())
        return 0;
    // In whole-word mode the match is the trimmed text, so the trimmed length is what gets
    // replaced.
    const qsizetype length = wholeWord ? find.trimmed().size() : find.size();
    int count = 0;
    for (int at = FindWordOrText(find, text, caseSensitive, wholeWord, 0); at >= 0;
         at = FindWordOrText(find, text, caseSensitive, wholeWord, at + static_cast<int>(replace.size()))) {
        text.replace(at, length, replace);
        ++count;
    }
    return count;
}

int ReplaceTextInArray(const QString& find, const QString& replace, QStringList& items, bool caseSensitive,
                       bool wholeWord)
{
    int total = 0;
    for (QString& item : items)
        total += ReplaceText(find, replace, item, caseSensitive, wholeWord);
    return total;
}

int KeepOnlyChars(QString& text, const QString& allowed)
{
    text.removeIf([&allowed](QChar c) { return !allowed.contains(c); });
    return static_cast<int>(text.size());
}

int CompareLogical(const QString& a, const QString& b, bool emptyLast)
{
    // This applies only when exactly one of the texts is empty; two empty texts go to
    // CompareNatural.
    if (emptyLast && a.isEmpty() != b.isEmpty())
        return a.isEmpty() ? 1 : -1;
    return CompareNatural(a, b);
}

// A named two-argument function fits StringCompare, which cannot carry CompareLogical's default
// argument.
int CompareLogicalItems(const QString& a, const QString& b)
{
    return CompareLogical(a, b);
}

int CompareItemsDefault(const QString& a, const QString& b)
{
    const int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void SortStringArray(QStringList& items, StringCompare compare)
{
    const StringCompare order = compare ? compare : CompareItemsDefault;
    // stable_sort keeps equal items in their input order.
    std::stable_sort(items.begin(), items.end(),
                     [order](const QString& a, const QString& b) { return order(a, b) < 0; });
}

void SortStringArrayLogically(QStringList& items, StringCompare compare)
{
    SortStringArray(items, compare ? compare : CompareLogicalItems);
}

QString LongerOrLargerText(const QString& a, const QString& b, bool numeric)
{
    if (numeric)
        return std::fabs(StringToDouble(a)) > std::fabs(StringToDouble(b)) ? a : b;
    return a.size() > b.size() ? a : b;
}
