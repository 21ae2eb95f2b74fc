/*
 * Checks the attribute letter formatters and the merging of a set/clear change mask into existing
 * attribute bits against fixed bit patterns.
 */
#include "engine/text/attributes.h"

#include <gtest/gtest.h>

namespace {

TEST(Attributes, LettersInFixedOrder)
{
    // Letters always come out in the same order whatever bits are given, and an all-ones mask
    // yields empty text rather than every letter.
    EXPECT_EQ(FormatAttributeLetters(0x1 | 0x2 | 0x4 | 0x20), QStringLiteral("RASH"));
    EXPECT_EQ(FormatAttributeLetters(0x2 | 0x10), QStringLiteral("H"));
    EXPECT_EQ(FormatAttributeLetters(0), QString());
    EXPECT_EQ(FormatAttributeLetters(0xFFFFFFFFu), QString());
    EXPECT_EQ(FormatAttributeSetLetters(0x1 | 0x10 | 0x100 | 0x1000), QStringLiteral("RAH"));
}

TEST(Attributes, CombineChanges)
{
    struct Case {
        quint32 attributes, changes, expected;
    };
    // Each case applies the change mask to the starting bits; as the inline notes show, a clear
    // request beats a set request for the same attribute.
    const Case cases[] = {
        {0x0, 0x1, 0x1},  // set read-only
        {0x1, 0x2, 0x0},  // clear read-only
        {0x0, 0x3, 0x0},  // clear wins over set
        {0x10, 0x10 | 0x100, 0x32},  // archive and hidden set, directory bit kept
        {0x27, 0x20 | 0x200 | 0x2000, 0x1},
        {0x0, 0x1000, 0x4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombineAttributeChanges(c.attributes, c.changes), c.expected) << std::hex << c.changes;
}

}  // namespace
