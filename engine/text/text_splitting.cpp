/*
 * Two splitters. SplitString cuts at any of a set of single characters and drops empty pieces.
 * SplitStringEscaped cuts at a whole delimiter string, keeps empty pieces, and rejoins a piece
 * whose predecessor ends in the escape.
 */
#include "engine/text/text_splitting.h"

QStringList SplitString(const QString& text, const QString& delimiters)
{
    QStringList pieces;
    qsizetype start = -1;
    // The loop runs one past the end so that the last run is closed. "//a//b/" with "/" gives "a"
    // and "b", and an empty text gives no piece.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool atDelimiter = i == text.size() || delimiters.contains(text[i]);
        if (atDelimiter && start >= 0) {
            pieces.append(text.mid(start, i - start));
            start = -1;
        } else if (!atDelimiter && start < 0) {
            start = i;
        }
    }
    return pieces;
}

QStringList SplitStringEscaped(const QString& text, const QString& delimiter, const QString& escape)
{
    QStringList pieces;
    // An empty delimiter gives an empty list.
    if (delimiter.isEmpty())
        return pieces;
    qsizetype position = 0;
    for (;;) {
        const qsizetype found = text.indexOf(delimiter, position);
        const QString piece = text.mid(position, found < 0 ? -1 : found - position);
        // The joined piece is checked again on the next pass, so "a\|b\|c" becomes "a|b\" and then
        // "a|b|c".
        if (!escape.isEmpty() && !pieces.isEmpty() && pieces.last().endsWith(escape)) {
            QString& last = pieces.last();
            last.chop(1);
            last += delimiter + piece;
        } else {
            pieces.append(piece);
        }
        // A text without the delimiter, an empty one included, yields one piece.
        if (found < 0)
            break;
        position = found + delimiter.size();
    }
    return pieces;
}
