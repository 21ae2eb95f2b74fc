/*
 * Checks number formatting in a base with padding, locale digit grouping of a decimal string with
 * optional rounding, and byte sizes shown in whole kilobytes.
 */
#include "engine/text/number_formatting.h"

#include <gtest/gtest.h>

namespace {

struct BaseCase {
    qint64 value;
    int base;
    int pad;
    const char* expected;
};

TEST(NumberFormatting, FormatNumberInBase)
{
    // Bases 2 to 36 use digits then capitals. In base 38, a is 1 and z is 26, and counting goes on
    // with two letters, so 28 = 1×26 + 2 is ab, 702 is zz and 703 is aaa. Base 37 gives the same
    // letters in capitals, and 0 and negatives come out as As only. In base 16, -1 shows all 64
    // bits set, base-10 padding goes before the minus sign, and bases 1 and 39 give empty text.
    const BaseCase cases[] = {
        {255, 16, 4, "00FF"}, {0, 37, 3, "AAA"},
        {28, 38, 0, "ab"},    {5, 2, 0, "101"},
        {1, 38, 0, "a"},      {26, 38, 0, "z"},
        {27, 38, 0, "aa"},    {52, 38, 0, "az"},
        {53, 38, 0, "ba"},    {702, 38, 0, "zz"},
        {703, 38, 0, "aaa"},  {703, 37, 0, "AAA"},
        {-5, 10, 4, "00-5"},  {-1, 16, 0, "FFFFFFFFFFFFFFFF"},
        {-3, 37, 2, "AA"},    {35, 36, 0, "Z"},
        {7, 10, 0, "7"},      {7, 1, 3, ""},
        {7, 39, 3, ""},
    };
    for (const BaseCase& c : cases) {
        EXPECT_EQ(FormatNumberInBase(c.value, c.base, c.pad), QString::fromLatin1(c.expected))
            << c.value << " base " << c.base << " pad " << c.pad;
    }
}

TEST(NumberFormatting, PadWidthIsBounded)
{
    // A huge pad request is capped at kMaxNumberPadWidth characters.
    EXPECT_EQ(FormatNumberInBase(1, 10, 1'000'000'000).size(), kMaxNumberPadWidth);
}

struct GroupedCase {
    const char* input;
    int digits;
    const char* expected;
};

TEST(NumberFormatting, FormatNumberGrouped)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // digits -1 keeps the fraction as given, and 0 or more rounds to that many places. Rounding
    // can carry into a new group, as 999.96 becomes 1,000.0, and -0.04 becomes 0.0 with no minus
    // sign. Text that is not one number comes back unchanged, and digit strings beyond 64-bit
    // range are still grouped.
    const GroupedCase cases[] = {
        {"1234567", -1, "1,234,567"},
        {"1234.5", -1, "1,234.5"},
        {"1234.5", 2, "1,234.50"},
        {"-1234", 0, "-1,234"},
        {"999.96", 1, "1,000.0"},
        {"0.5", 0, "1"},
        {"-0.04", 1, "0.0"},
        {"12", -1, "12"},
        {"abc", -1, "abc"},
        {"1.2.3", -1, "1.2.3"},
        {"", -1, ""},
        {"123456789012345678901", 0, "123,456,789,012,345,678,901"},
    };
    for (const GroupedCase& c : cases) {
        EXPECT_EQ(FormatNumberGrouped(QString::fromLatin1(c.input), c.digits, english), QString::fromLatin1(c.expected))
            << c.input << " digits " << c.digits;
    }
    const QLocale german(QLocale::German, QLocale::Germany);
    // The group separator comes from the locale, a dot in German.
    EXPECT_EQ(FormatNumberGrouped(QStringLiteral("1234567"), 0, german), QStringLiteral("1.234.567"));
}

TEST(NumberFormatting, FormatSizeInKilobytes)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Exactly 1536 bytes, 1.5 KB, shows 1 while one byte more shows 2, and the count uses the
    // locale's grouping.
    EXPECT_EQ(FormatSizeInKilobytes(1024 + 512, english), QStringLiteral("1 KB"));
    EXPECT_EQ(FormatSizeInKilobytes(1024 + 513, english), QStringLiteral("2 KB"));
    EXPECT_EQ(FormatSizeInKilobytes(2048ull * 1024, english), QStringLiteral("2,048 KB"));
}

}  // namespace
