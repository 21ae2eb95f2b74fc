/*
 * Wildcard matching, natural ordering and replace-all over UTF-16 units. MatchWildcard backtracks
 * only to the last "*" seen, and the `unit` functor maps each name unit before comparing it.
 * CompareNatural walks both texts together, comparing digit runs by value and other units after
 * case folding. ReplaceAllText searches case-folded copies but copies the pieces from the original
 * text.
 */
#include "engine/text/text_matching.h"

#include "engine/text/case_mapping.h"

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype DigitRunEnd(const QString& text, qsizetype from)
{
    while (from < text.size() && IsDigit(text[from]))
        ++from;
    return from;
}

// Compares the numbers written in two digit runs without converting them, so any length works.
int CompareDigitRuns(const QString& a, qsizetype aBegin, qsizetype aEnd, const QString& b, qsizetype bBegin,
                     qsizetype bEnd)
{
    // Leading zeros are skipped, so "007" equals "7"; after that, the longer run is the larger
    // number.
    while (aBegin < aEnd && a[aBegin] == u'0')
        ++aBegin;
    while (bBegin < bEnd && b[bBegin] == u'0')
        ++bBegin;
    if (aEnd - aBegin != bEnd - bBegin)
        return aEnd - aBegin < bEnd - bBegin ? -1 : 1;
    for (; aBegin < aEnd; ++aBegin, ++bBegin) {
        if (a[aBegin] != b[bBegin])
            return a[aBegin] < b[bBegin] ? -1 : 1;
    }
    return 0;
}

template <typename Unit> bool MatchWildcard(const QString& pattern, const QString& name, Unit unit)
{
    qsizetype p = 0, n = 0;
    qsizetype starPattern = -1, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            // A trailing "*" matches the rest of the name at once.
            if (++p == pattern.size())
                return true;
            starPattern = p;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == unit(name[n].unicode()))) {
            ++p;
            ++n;
        } else if (starPattern >= 0) {
            // On a mismatch after a star, the star absorbs one more name character and matching
            // resumes just after it.
            p = starPattern;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Once the name is used up, only stars may remain; an empty name matches "" and "*".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

}  // namespace

bool WildcardMatch(const QString& pattern, const QString& name)
{
    return MatchWildcard(pattern, name, [](char16_t c) { return c; });
}

bool WildcardMatchLowerCase(const QString& pattern, const QString& name)
{
    return MatchWildcard(pattern, name, LowerCaseUnit);
}

int CompareNatural(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size()) {
        // All of b matched a prefix of a, so a is longer and sorts after b.
        if (j >= b.size())
            return 1;
        if (IsDigit(a[i])) {
            // A digit sorts before any other character, so "1" comes before "a".
            if (!IsDigit(b[j]))
                return -1;
            const qsizetype aEnd = DigitRunEnd(a, i), bEnd = DigitRunEnd(b, j);
            if (const int order = CompareDigitRuns(a, i, aEnd, b, j, bEnd))
                return order;
            i = aEnd;
            j = bEnd;
            continue;
        }
        if (IsDigit(b[j]))
            return 1;
        const char16_t x = FoldCaseUnit(a[i].unicode()), y = FoldCaseUnit(b[j].unicode());
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    return j < b.size() ? -1 : 0;
}

QString ReplaceAllText(const QString& text, const QString& search, const QString& replacement, bool matchCase)
{
    if (text.isEmpty() || search.isEmpty())
        return text;
    // Folding keeps lengths, so positions in the folded copy are positions in the text.
    const QString haystack = matchCase ? text : FoldCaseUnits(text);
    const QString needle = matchCase ? search : FoldCaseUnits(search);
    QString result;
    qsizetype position = 0;
    for (;;) {
        const qsizetype found = haystack.indexOf(needle, position);
        if (found < 0)
            break;
        result += QStringView(text).mid(position, found - position);
        result += replacement;
        // The search resumes after the match, so matches never overlap: "aaa" with "aa" is
        // replaced once.
        position = found + needle.size();
    }
    if (position == 0)
        return text;
    result += QStringView(text).mid(position);
    return result;
}
