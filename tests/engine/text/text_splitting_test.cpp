/*
 * Tests two splitters. The first cuts at any single unit of the delimiter string and drops empty
 * pieces. The second cuts at the delimiter as a whole string, keeps empty pieces, and lets an
 * escape string protect a delimiter.
 */
#include "engine/text/text_splitting.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    QString text;
    QString delimiter;
    QStringList pieces;
};

TEST(TextSplitting, SplitStringDropsEmptyPieces)
{
    // Each unit of the delimiter acts as a separator on its own, so " :" splits at both spaces and
    // colons. Runs of separators and leading or trailing ones produce no empty pieces, and an
    // empty delimiter returns the text whole.
    const SplitCase cases[] = {
        {QStringLiteral("a\\\\b\\"), QStringLiteral("\\"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("/x/y"), QStringLiteral("/"), {QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("a b:c"),
         QStringLiteral(" :"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral(":::"), QStringLiteral(":"), {}},
        {QString(), QStringLiteral(":"), {}},
        {QStringLiteral("abc"), QString(), {QStringLiteral("abc")}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitString(c.text, c.delimiter), c.pieces) << c.text.toStdString();
}

TEST(TextSplitting, SplitStringEscapedKeepsEmptyPiecesAndJoinsEscaped)
{
    const QString escape = QStringLiteral("\\");
    // The delimiter is matched as a whole string, as "(?X)" shows. An escape before it joins both
    // sides and is itself dropped. Empty text yields one empty piece, a trailing delimiter yields
    // a final empty piece, and an empty delimiter yields no pieces.
    const SplitCase cases[] = {
        {QStringLiteral("a||b"), QStringLiteral("|"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\\|b"), QStringLiteral("|"), {QStringLiteral("a|b")}},
        {QStringLiteral("a\\|b|c"), QStringLiteral("|"), {QStringLiteral("a|b"), QStringLiteral("c")}},
        {QString(), QStringLiteral("|"), {QString()}},
        {QStringLiteral("x(?X)y"), QStringLiteral("(?X)"), {QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("a|"), QStringLiteral("|"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("abc"), QString(), {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitStringEscaped(c.text, c.delimiter, escape), c.pieces) << c.text.toStdString();
    // With no escape string the backslash is plain text, and the delimiter after it still splits.
    EXPECT_EQ(SplitStringEscaped(QStringLiteral("a\\|b"), QStringLiteral("|"), QString()),
              QStringList({QStringLiteral("a\\"), QStringLiteral("b")}));
}

}  // namespace
