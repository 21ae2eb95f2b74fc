/*
 * Helpers on QStringLists, lists of 32-bit numbers and string maps: search, unique adding and
 * removing, comparison, joining, quote-aware splitting and character shuffling. Most joins and
 * splits fall back to GetListSeparator when the separator is empty; PopToken, JoinWithSeparator
 * and SplitWithSeparator fall back to "," instead. Case-insensitive matching uses QString compare,
 * except the ordered case-insensitive array comparison, which goes through CompareLogical. The
 * only state shared across calls is the global random generator used for shuffling.
 */
#include "app/core/general_collections.h"

#include "app/core/general_text_search.h"
#include "app/core/locale_texts.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

bool sameText(const QString& a, const QString& b, bool caseSensitive)
{
    return a.compare(b, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

QString joinSeparator(const QString& separator)
{
    // An empty separator becomes the list separator plus a space, e.g. ", " when that separator is
    // ",".
    return separator.isEmpty() ? GetListSeparator() + u' ' : separator;
}

}  // namespace

int FindDword(const DwordArray& items, quint32 value)
{
    // lastIndexOf means that with duplicates the last index is returned; -1 when absent.
    return static_cast<int>(items.lastIndexOf(value));
}

int FindDwordValue(quint32 value, const DwordArray& items)
{
    return FindDword(items, value);
}

int FindInStringArray(const QString& text, const QStringList& items, bool caseSensitive, bool exact)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        // Empty text matches only an empty item. With exact set, whole items are compared;
        // otherwise a hit is a non-negative result of FindWordOrText on the text and item.
        const bool found = text.isEmpty() ? item.isEmpty()
                           : exact        ? sameText(item, text, caseSensitive)
                                          : FindWordOrText(text, item, caseSensitive, true) >= 0;
        if (found)
            return static_cast<int>(i);
    }
    return -1;
}

bool IsInStringArray(const QString& text, const QStringList& items, bool caseSensitive, bool exact)
{
    return FindInStringArray(text, items, caseSensitive, exact) >= 0;
}

bool AddUniqueItem(const QString& text, QStringList& items, bool caseSensitive)
{
    // Empty texts and exact duplicates are refused. Since each added item is seen by later checks,
    // AddUniqueItems also skips duplicates within from itself.
    if (text.isEmpty() || IsInStringArray(text, items, caseSensitive, true))
        return false;
    items << text;
    return true;
}

int AddUniqueItems(const QStringList& from, QStringList& items, bool caseSensitive)
{
    return static_cast<int>(std::count_if(
        from.cbegin(), from.cend(), [&](const QString& text) { return AddUniqueItem(text, items, caseSensitive); }));
}

int RemoveDword(DwordArray& items, quint32 value)
{
    // Only the last occurrence is removed. The result is 1 or -1, not a count.
    const qsizetype at = items.lastIndexOf(value);
    if (at < 0)
        return -1;
    items.removeAt(at);
    return 1;
}

int RemoveItem(const QString& text, QStringList& items, bool caseSensitive)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Only the first item that matches as a whole is removed.
        if (sameText(items.at(i), text, caseSensitive)) {
            items.removeAt(i);
            return 1;
        }
    }
    return -1;
}

int RemoveItems(const QStringList& from, QStringList& items, bool caseSensitive)
{
    return static_cast<int>(std::count_if(
        from.cbegin(), from.cend(), [&](const QString& text) { return RemoveItem(text, items, caseSensitive) == 1; }));
}

int RemoveEmptyItems(QStringList& items)
{
    for (QString& item : items)
        item = item.trimmed();
    // Items are trimmed in place first, so whitespace-only items are removed as empty, and the
    // items that remain stay trimmed.
    return static_cast<int>(items.removeAll(QString()));
}

bool HasEmptyItem(const QStringList& items)
{
    return std::any_of(items.cbegin(), items.cend(), [](const QString& item) { return item.isEmpty(); });
}

int TotalLength(const QStringList& items)
{
    qsizetype total = 0;
    for (const QString& item : items)
        total += item.size();
    return static_cast<int>(total);
}

const QString& GetItemOrEmpty(const QStringList& items, int index)
{
    static const QString empty;
    // The reference points into items or to a static empty string. It stays valid only while items
    // is not changed.
    return index >= 0 && index < items.size() ? items.at(index) : empty;
}

bool DwordArraysEqual(const DwordArray& a, const DwordArray& b, bool ordered)
{
    if (a.size() != b.size())
        return false;
    if (ordered)
        return a == b;
    // The unordered check tests membership only, so counts of duplicates are ignored: {1, 1, 2}
    // equals {1, 2, 2}.
    return std::all_of(a.cbegin(), a.cend(), [&b](quint32 value) { return b.contains(value); });
}

bool StringArraysEqual(const QStringList& a, const QStringList& b, bool ordered, bool caseSensitive)
{
    if (a.size() != b.size())
        return false;
    if (ordered) {
        for (qsizetype i = 0; i < a.size(); ++i) {
            const bool equal = caseSensitive ? a.at(i) == b.at(i) : CompareLogical(a.at(i), b.at(i)) == 0;
            if (!equal)
                return false;
        }
        return true;
    }
    return std::all_of(a.cbegin(), a.cend(),
                       [&](const QString& item) { return IsInStringArray(item, b, caseSensitive, true); });
}

bool DwordArraysIntersect(const DwordArray& a, const DwordArray& b)
{
    return std::any_of(a.cbegin(), a.cend(), [&b](quint32 value) { return b.contains(value); });
}

bool StringArraysIntersect(const QStringList& a, const QStringList& b, bool caseSensitive, bool exact)
{
    return std::any_of(a.cbegin(), a.cend(),
                       [&](const QString& item) { return IsInStringArray(item, b, caseSensitive, exact); });
}

QString JoinDwords(const DwordArray& items, const QString& separator)
{
    QStringList texts;
    for (quint32 value : items)
        texts << QString::number(value);
    return texts.join(joinSeparator(separator));
}

QString JoinDwordsWithChar(const DwordArray& items, QChar separator)
{
    return JoinDwords(items, QString(separator));
}

QString JoinStrings(const QStringList& items, const QString& separator, bool keepEmpty)
{
    // A single item is returned as it is, even when it is empty and keepEmpty is false.
    if (items.size() == 1)
        return items.first();
    QStringList kept;
    for (const QString& item : items) {
        if (keepEmpty || !item.isEmpty())
            kept << item;
    }
    return kept.join(joinSeparator(separator));
}

QString JoinStringsWithChar(const QStringList& items, QChar separator, bool keepEmpty)
{
    return JoinStrings(items, QString(separator), keepEmpty);
}

QString FormatNumberedList(const QStringList& items, const QString& separator, int firstNumber, bool keepEmpty)
{
    QString text;
    int number = firstNumber;
    for (const QString& item : items) {
        if (item.isEmpty() && !keepEmpty)
            continue;
        // Every line ends in "\n", e.g. items a and b from 1 with ". " give "1. a\n2. b\n".
        // Skipped empty items use no number.
        text += QString::number(number++) + separator + item + u'\n';
    }
    return text;
}

int SplitQuotedWords(const QString& text, QStringList& pieces)
{
    pieces.clear();
    QString piece;
    bool quoted = false;
    auto finish = [&] {
        if (!piece.trimmed().isEmpty())
            pieces << piece.trimmed();
        piece.clear();
    };
    for (QChar c : text) {
        // A quote toggles quoted mode and is dropped, while spaces inside quotes are kept: a "b c"
        // d gives a, b c and d. Pieces are trimmed, and empty ones are left out.
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c.isSpace())
            finish();
        else
            piece += c;
    }
    finish();
    return static_cast<int>(pieces.size());
}

int SplitDelimited(const QString& text, QStringList& pieces, const QString& separator, bool keepEmpty)
{
    pieces.clear();
    const QString delimiter = separator.isEmpty() ? GetListSeparator() : separator;
    QString piece;
    bool quoted = false;
    bool hadQuotes = false;
    auto finish = [&] {
        QString trimmed = piece.trimmed();
        // With keepEmpty, a quoted empty piece becomes a single space, while an unquoted empty one
        // stays empty.
        if (trimmed.isEmpty() && keepEmpty && hadQuotes)
            trimmed = QStringLiteral(" ");
        if (!trimmed.isEmpty() || keepEmpty)
            pieces << trimmed;
        piece.clear();
        hadQuotes = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'"') {
            quoted = !quoted;
            hadQuotes = true;
        } else if (!quoted && QStringView(text).mid(i).startsWith(delimiter)) {
            finish();
            i += delimiter.size() - 1;
        } else {
            piece += text.at(i);
        }
    }
    // Empty text yields no pieces. Otherwise the last piece is always finished, so "a," with
    // keepEmpty gives "a" and "".
    if (!text.isEmpty())
        finish();
    return static_cast<int>(pieces.size());
}

int SplitDelimitedWithChar(const QString& text, QStringList& pieces, QChar separator, bool keepEmpty)
{
    return SplitDelimited(text, pieces, QString(separator), keepEmpty);
}

int SplitDelimitedNumbers(const QString& text, QList<qint64>& numbers, const QString& separator)
{
    numbers.clear();
    QStringList pieces;
    SplitDelimited(text, pieces, separator);
    for (const QString& piece : pieces)
        numbers << piece.toLongLong();
    return static_cast<int>(numbers.size());
}

int SplitDelimitedNumbersWithChar(const QString& text, QList<qint64>& numbers, QChar separator)
{
    return SplitDelimitedNumbers(text, numbers, QString(separator));
}

bool SplitAtText(QString& text, QString& rest, const QString& separator, bool trim)
{
    // An empty separator never splits. Otherwise text keeps what comes before the first occurrence
    // and rest gets what follows it.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (at < 0)
        return false;
    rest = text.mid(at + separator.size());
    text.truncate(at);
    if (trim) {
        text = text.trimmed();
        rest = rest.trimmed();
    }
    return true;
}

bool SplitAtChar(QString& text, QString& rest, QChar separator, bool trim)
{
    return SplitAtText(text, rest, QString(separator), trim);
}

void MergeStringMap(const StringMap& from, StringMap& to)
{
    // insert overwrites the value of any key already in to.
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        to.insert(it.key(), it.value());
}

void CopyStringMap(const StringMap& from, StringMap& to)
{
    to.clear();
    MergeStringMap(from, to);
}

bool StringMapHasKey(const StringMap& map, const QString& key)
{
    return map.contains(key);
}

int GetStringMapKeys(const StringMap& map, QStringList& keys)
{
    keys = map.keys();
    return static_cast<int>(keys.size());
}

bool GetNextStringMapKey(QString& key, const StringMap& map, int& position)
{
    if (position < 0 || position >= map.size())
        return false;
    // position indexes the map's key order and is walked with std::next on each call, so each call
    // costs steps in proportion to position.
    key = std::next(map.cbegin(), position).key();
    ++position;
    return true;
}

bool StringMapsEqual(const StringMap& a, const StringMap& b)
{
    return a == b;
}

void ShuffleText(QString& text)
{
    // Fisher–Yates: each position from the end swaps with a random index from 0 up to itself.
    for (qsizetype i = text.size() - 1; i > 0; --i)
        std::swap(text[i], text[QRandomGenerator::global()->bounded(i + 1)]);
}

QString ShuffleTextCopy(const QString& text)
{
    QString copy = text;
    ShuffleText(copy);
    return copy;
}

void ShuffleItems(QStringList& items)
{
    // Shuffles the characters within each item; the list order is unchanged.
    for (QString& item : items)
        ShuffleText(item);
}

QString PopToken(QString& list, const QString& separator, bool keepLeadingSeparators)
{
    const QString delimiter = separator.isEmpty() ? QStringLiteral(",") : separator;
    if (!keepLeadingSeparators) {
        // Leading separators are dropped unless kept; when kept, ",a,b" yields an empty token
        // first.
        while (list.startsWith(delimiter))
            list.remove(0, delimiter.size());
    }
    const qsizetype at = list.indexOf(delimiter);
    QString token;
    if (at < 0) {
        token = list;
        list.clear();
    } else {
        token = list.left(at);
        // E.g. "a,b,c" gives the token "a" and leaves "b,c" in the list.
        list.remove(0, at + delimiter.size());
    }
    return token;
}

QString JoinWithSeparator(const QString& separator, const QStringList& items)
{
    const QString delimiter = separator.isEmpty() ? QStringLiteral(",") : separator;
    QString text;
    for (const QString& item : items)
        text += item + delimiter;
    text.chop(1);
    return text;
}

int SplitWithSeparator(const QString& text, const QString& separator, QStringList& pieces, bool keepEmpty, bool cut)
{
    pieces.clear();
    const QString delimiter = separator.isEmpty() ? QStringLiteral(",") : separator;
    // Empty parts are skipped unless keepEmpty is set, and an empty last part is always skipped,
    // so "a,,b," with keepEmpty gives a, "" and b.
    const QStringList parts = text.split(delimiter);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString piece = parts.at(i);
        const bool last = i == parts.size() - 1;
        if (piece.isEmpty() && (last || !keepEmpty))
            continue;
        // With cut, a piece longer than the delimiter loses that many characters at its end, e.g.
        // "abc" with "," becomes "ab".
        if (cut && piece.size() > delimiter.size())
            piece.chop(delimiter.size());
        pieces << piece;
    }
    return static_cast<int>(pieces.size());
}
