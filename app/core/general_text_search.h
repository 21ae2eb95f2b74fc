#pragma once

#include <QString>
#include <QStringList>

// Index of the search text in the target from `start`, or -1. With whole word the search text
// is trimmed and a hit counts only between delimiters (blanks, punctuation, brackets, slashes,
// quotes, line breaks) or the text's edges. An empty search text finds nothing.
int FindWordOrText(const QString& search, const QString& target, bool caseSensitive, bool wholeWord, int start = 0);
// From `start`; case-insensitive and not found: the character of the other case from 0.
int FindCharEx(QChar c, const QString& text, bool caseSensitive, int start = 0);
// Position of the first of the characters, or -1.
int FindOneOf(const QString& text, const QString& characters, bool caseSensitive);
// Number of replacements; the search goes on after each inserted text.
int ReplaceText(const QString& find, const QString& replace, QString& text, bool caseSensitive, bool wholeWord);
int ReplaceTextInArray(const QString& find, const QString& replace, QStringList& items, bool caseSensitive,
                       bool wholeWord);
// Removes every character not among the allowed ones; the new length.
int KeepOnlyChars(QString& text, const QString& allowed);

// -1, 0 or 1 in natural order (digit runs as numbers, letters ignoring case); with emptyLast an
// empty text sorts after any other.
int CompareLogical(const QString& a, const QString& b, bool emptyLast = false);
using StringCompare = int (*)(const QString&, const QString&);
int CompareLogicalItems(const QString& a, const QString& b);
// Plain character order.
int CompareItemsDefault(const QString& a, const QString& b);
void SortStringArray(QStringList& items, StringCompare compare = nullptr);
void SortStringArrayLogically(QStringList& items, StringCompare compare = nullptr);
// The longer text (b on a tie), or with numeric the one of larger absolute value.
QString LongerOrLargerText(const QString& a, const QString& b, bool numeric);
