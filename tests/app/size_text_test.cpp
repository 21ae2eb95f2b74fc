/*
 * Checks that byte counts become display text through the given locale, both in mixed units and as
 * a plain number.
 */
#include "app/core/size_text.h"

#include <gtest/gtest.h>

TEST(FormatSizeText, MixedUnitsInEnglish)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        quint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 "},
        {1, "1 B"},
        {1023, "1,023 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1,024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741824, "1.00 GB"},
        {5000000000, "4.66 GB"},
        {Q_UINT64_C(18446744073709551615), "17,179,869,184.00 GB"},
    };
    // Below 1024 the count is shown in B with grouping; above that it is divided into KB, MB or GB
    // with two decimals. 1048575 stays at "1,024.00 KB" because it is under 1048576, and GB is the
    // largest unit, so the top quint64 gives 17,179,869,184 GB.
    for (const auto& c : cases)
        EXPECT_EQ(FormatSizeText(c.bytes, true, english), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(FormatSizeText, PlainNumberAndOtherLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Plain mode shows the whole number, then a space and no unit; zero looks the same in both
    // modes.
    EXPECT_EQ(FormatSizeText(5000000000, false, english), QStringLiteral("5,000,000,000 "));
    EXPECT_EQ(FormatSizeText(0, false, english), QStringLiteral("0 "));
    const QLocale german(QLocale::German, QLocale::Germany);
    // The German locale swaps the decimal and group separators: "2,00 KB" and "1.023 B".
    EXPECT_EQ(FormatSizeText(2048, true, german), QStringLiteral("2,00 KB"));
    EXPECT_EQ(FormatSizeText(1023, true, german), QStringLiteral("1.023 B"));
}
