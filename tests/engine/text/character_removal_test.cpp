/*
 * Checks the character-removal helpers: removal by class, by code range or by a given list; counts
 * cut from either end; an inclusive range whose cut text is appended to the caller's accumulator;
 * stripping a leading dot prefix; and cropping text around a marker in several modes.
 */
#include "engine/text/character_removal.h"

#include <gtest/gtest.h>

namespace {

TEST(CharacterRemoval, ClassesOfCharacters)
{
    // Only accents that leave a plain base letter are removed: ǖ, the ﬁ ligature and Ø are kept.
    EXPECT_EQ(RemoveAccents(QStringLiteral("Éléphant ñ ǖ ﬁ Ø")), QStringLiteral("Elephant n ǖ ﬁ Ø"));
    // Only ASCII digits are removed; the Arabic-Indic ٣ is kept.
    EXPECT_EQ(RemoveDigits(QStringLiteral("a1b22c٣")), QStringLiteral("abc٣"));
    EXPECT_EQ(RemoveLetters(QStringLiteral("aZ1é_")), QStringLiteral("1é_"));
    // é and U+00FF are removed while U+0100 is kept, so the removed range stops at U+00FF.
    EXPECT_EQ(RemoveHighChars(QStringLiteral("aé\u00ffĀ")), QStringLiteral("aĀ"));
    EXPECT_EQ(RemoveListedChars(QStringLiteral("a-b_c-"), QStringLiteral("-_")), QStringLiteral("abc"));
}

TEST(CharacterRemoval, FirstAndLastChars)
{
    const QString text = QStringLiteral("abcdef");
    EXPECT_EQ(RemoveFirstChars(text, 2), QStringLiteral("cdef"));
    EXPECT_EQ(RemoveFirstChars(text, 0), text);
    // Zero or negative counts leave the text unchanged, and counts at or beyond its length empty
    // it.
    EXPECT_EQ(RemoveFirstChars(text, -3), text);
    EXPECT_EQ(RemoveFirstChars(text, 6), QString());
    EXPECT_EQ(RemoveLastChars(text, 2), QStringLiteral("abcd"));
    EXPECT_EQ(RemoveLastChars(text, 99), QString());
}

TEST(CharacterRemoval, CharRangeFeedsTheAccumulator)
{
    struct Case {
        int from, to;
        const char* result;
        const char* removed;
    };
    // from and to are 1-based and inclusive, and to is clamped to the length, so 2..99 keeps only
    // a; a range that starts at 0, is reversed or starts past the end removes nothing.
    const Case cases[] = {
        {2, 99, "a", "bcdef"}, {0, 2, "abcdef", ""}, {3, 2, "abcdef", ""},
        {7, 9, "abcdef", ""},  {6, 6, "abcde", "f"}, {1, 1, "bcdef", "a"},
    };
    for (const Case& c : cases) {
        // The accumulator starts non-empty to prove that cut characters are appended to it, not
        // written over it.
        QString removed = QStringLiteral("<");
        EXPECT_EQ(RemoveCharRange(QStringLiteral("abcdef"), c.from, c.to, removed), QString::fromLatin1(c.result))
            << c.from << ".." << c.to;
        EXPECT_EQ(removed, QStringLiteral("<") + QString::fromLatin1(c.removed));
    }
}

TEST(CharacterRemoval, LeadingDots)
{
    // ..profile keeps both dots under a one-dot prefix but loses both under a two-dot prefix; a
    // name that is only the prefix, or an empty prefix, leaves the text unchanged.
    EXPECT_EQ(RemoveLeadingDots(QStringLiteral(".profile"), QStringLiteral(".")), QStringLiteral("profile"));
    EXPECT_EQ(RemoveLeadingDots(QStringLiteral("..profile"), QStringLiteral(".")), QStringLiteral("..profile"));
    EXPECT_EQ(RemoveLeadingDots(QStringLiteral("..profile"), QStringLiteral("..")), QStringLiteral("profile"));
    EXPECT_EQ(RemoveLeadingDots(QStringLiteral("."), QStringLiteral(".")), QStringLiteral("."));
    EXPECT_EQ(RemoveLeadingDots(QStringLiteral(".x"), QString()), QStringLiteral(".x"));
}

TEST(CharacterRemoval, CropAtMarker)
{
    struct Case {
        const char* text;
        const char* marker;
        int mode;
        const char* result;
        const char* removed;
    };
    // In mode 3 an open(*)close marker removes the first span from the open through the close
    // character and keeps what surrounds it, doing nothing if the close is missing; without a *
    // nothing is removed. With a trailing * the span runs to the end, and with a leading * it runs
    // from the start. Mode 2 keeps the text through the first marker and mode 1 keeps the text
    // from it on, and the dropped part goes to removed; mode 4 changes nothing here.
    const Case cases[] = {
        {"Song (live) final", "(*)", 3, "Song  final", "(live)"},
        {"a (b", "(*)", 3, "a (b", ""},
        {"axbxc", "x", 2, "ax", "bxc"},
        {"axbxc", "x", 1, "xbxc", "a"},
        {"abc", "q", 1, "abc", ""},
        {"abc", "b", 4, "abc", ""},
        {"a[b]c[d]", "[({*", 3, "a", "[b]c[d]"},
        {"ab]c", "*]", 3, "c", "ab]"},
        {"abc", "bc", 3, "abc", ""},
    };
    for (const Case& c : cases) {
        QString removed;
        EXPECT_EQ(CropAtMarker(QString::fromLatin1(c.text), QString::fromLatin1(c.marker), c.mode, removed),
                  QString::fromLatin1(c.result))
            << c.text << " " << c.marker << " " << c.mode;
        EXPECT_EQ(removed, QString::fromLatin1(c.removed)) << c.text << " " << c.marker;
    }
}

}  // namespace
