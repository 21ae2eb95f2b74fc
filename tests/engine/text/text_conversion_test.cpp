/*
 * Checks conversions between UTF-16 strings and UTF-8 bytes, and integer parsing and printing that
 * follows the C library's rules for reading numbers.
 */
#include "engine/text/text_conversion.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConversion, Utf8RoundTripOfWideCharacters)
{
    const QString chinese = QStringLiteral("重命名文件");
    const QByteArray utf8 = WideToUtf8(chinese);
    // Each of these five characters takes three bytes in UTF-8, so five units give fifteen bytes.
    EXPECT_EQ(utf8.size(), chinese.size() * 3);
    EXPECT_EQ(Utf8ToWide(utf8), chinese);
    EXPECT_TRUE(WideToUtf8(QString()).isEmpty());
    EXPECT_TRUE(Utf8ToWide(QByteArray()).isEmpty());
}

TEST(TextConversion, TextToIntReadsLikeTheCLibrary)
{
    struct Case {
        const char* text;
        int value;
    };
    // Parsing skips leading spaces, reads one sign and stops at the first non-digit. A sign
    // followed by a space gives 0, and values out of range are held at the int limits rather than
    // wrapped.
    const Case cases[] = {
        {"12", 12},
        {"  -7x", -7},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"1 2", 1},
        {"- 5", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483648},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(IntToString(-42), QStringLiteral("-42"));
}

}  // namespace
