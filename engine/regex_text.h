#pragma once

#include <QString>

// Which occurrences the Replace stage touches, chosen by a keyword such as "\last\" before the search text.
enum class ReplacePosition : int {
    Every = 0,
    First = 1,
    Last = 2,
    Start = 3,
    End = 4,
    Second = 5,
    Third = 6,
    Fourth = 7,
    Fifth = 8,
    Sixth = 9,
    Seventh = 10,
    Eighth = 11,
    Ninth = 12,
};

// Reads a position keyword written between two backslashes at the start of the search text and cuts it
// off; Every and the text untouched when there is none.
ReplacePosition ParsePositionKeyword(QString& searchText);

// A backslash before every character that means something in a regular expression or a Boost format:
// - [ ] / { } ( ) * + ? . \ ^ $ |
QString EscapeRegexText(const QString& text);
