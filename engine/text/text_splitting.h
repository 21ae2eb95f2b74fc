#pragma once

#include <QString>
#include <QStringList>

// Every maximal run of characters that are none of `delimiters`; never an empty piece.
QStringList SplitString(const QString& text, const QString& delimiters);
// Pieces between occurrences of `delimiter`, empty ones kept; a piece ending in `escape` is joined with
// the next one through the delimiter ("a\|b" at "|" with "\" is the one piece "a|b").
QStringList SplitStringEscaped(const QString& text, const QString& delimiter, const QString& escape);
