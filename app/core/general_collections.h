#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// String arrays, number arrays, string maps and separated lists. A separator given as an empty
// text means the default: the locale's list separator and a blank for joins, the list
// separator alone for splits, "," for tokens.

using DwordArray = QList<quint32>;
using StringMap = QMap<QString, QString>;

// Index of the last equal element, or -1.
int FindDword(const DwordArray& items, quint32 value);
int FindDwordValue(quint32 value, const DwordArray& items);
// An empty text finds the first empty item; exact compares whole items, otherwise an item
// holding the text as a whole word.
int FindInStringArray(const QString& text, const QStringList& items, bool caseSensitive, bool exact);
bool IsInStringArray(const QString& text, const QStringList& items, bool caseSensitive, bool exact);
// Appends a non-empty text that the array does not hold exactly; true when added.
bool AddUniqueItem(const QString& text, QStringList& items, bool caseSensitive);
int AddUniqueItems(const QStringList& from, QStringList& items, bool caseSensitive);
// 1, or -1 when absent.
int RemoveDword(DwordArray& items, quint32 value);
int RemoveItem(const QString& text, QStringList& items, bool caseSensitive);
int RemoveItems(const QStringList& from, QStringList& items, bool caseSensitive);
// Trims every item and removes the empty ones; the number removed.
int RemoveEmptyItems(QStringList& items);
bool HasEmptyItem(const QStringList& items);
int TotalLength(const QStringList& items);
const QString& GetItemOrEmpty(const QStringList& items, int index);
bool DwordArraysEqual(const DwordArray& a, const DwordArray& b, bool ordered);
bool StringArraysEqual(const QStringList& a, const QStringList& b, bool ordered, bool caseSensitive);
bool DwordArraysIntersect(const DwordArray& a, const DwordArray& b);
bool StringArraysIntersect(const QStringList& a, const QStringList& b, bool caseSensitive, bool exact);

QString JoinDwords(const DwordArray& items, const QString& separator = {});
QString JoinDwordsWithChar(const DwordArray& items, QChar separator);
// Empty items are left out unless kept; a single item comes back unchanged.
QString JoinStrings(const QStringList& items, const QString& separator = {}, bool keepEmpty = false);
QString JoinStringsWithChar(const QStringList& items, QChar separator, bool keepEmpty = false);
// One line per item, "<number><separator><item>\n"; empty items are skipped unless kept.
QString FormatNumberedList(const QStringList& items, const QString& separator, int firstNumber, bool keepEmpty);

// Pieces between blanks outside double quotes; quotes dropped, pieces trimmed, empty ones left out.
int SplitQuotedWords(const QString& text, QStringList& pieces);
// Pieces between separators outside double quotes; quotes dropped, pieces trimmed; empty pieces
// only when kept, an empty quoted piece then counting as a blank.
int SplitDelimited(const QString& text, QStringList& pieces, const QString& separator = {}, bool keepEmpty = false);
int SplitDelimitedWithChar(const QString& text, QStringList& pieces, QChar separator, bool keepEmpty = false);
int SplitDelimitedNumbers(const QString& text, QList<qint64>& numbers, const QString& separator = {});
int SplitDelimitedNumbersWithChar(const QString& text, QList<qint64>& numbers, QChar separator);
// At the first separator: the text keeps the part before, rest gets the part after; false when
// the separator is absent.
bool SplitAtText(QString& text, QString& rest, const QString& separator, bool trim);
bool SplitAtChar(QString& text, QString& rest, QChar separator, bool trim);

void MergeStringMap(const StringMap& from, StringMap& to);
void CopyStringMap(const StringMap& from, StringMap& to);
bool StringMapHasKey(const StringMap& map, const QString& key);
int GetStringMapKeys(const StringMap& map, QStringList& keys);
// The key at the position, advancing it; false past the end.
bool GetNextStringMapKey(QString& key, const StringMap& map, int& position);
bool StringMapsEqual(const StringMap& a, const StringMap& b);

QString ShuffleTextCopy(const QString& text);
void ShuffleText(QString& text);
void ShuffleItems(QStringList& items);

// The text before the first separator; the list keeps the text after it. Leading separators
// are dropped unless kept. Without a separator the token is the whole list.
QString PopToken(QString& list, const QString& separator = {}, bool keepLeadingSeparators = false);
// Every item followed by the separator, then the last character removed.
QString JoinWithSeparator(const QString& separator, const QStringList& items);
// With cut, a piece longer than the separator loses as many characters at its end as the
// separator has.
int SplitWithSeparator(const QString& text, const QString& separator, QStringList& pieces, bool keepEmpty, bool cut);
