/*
 * Checks the Base64 encoder and decoder on the standard test strings, on input that ends early or
 * holds foreign characters, and on all 256 byte values.
 */
#include "app/favourites/base64.h"

#include <gtest/gtest.h>

TEST(Base64, StandardVectorsBothWays)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(QByteArray(plain)), QString::fromLatin1(encoded)) << plain;
        EXPECT_EQ(Base64Decode(QString::fromLatin1(encoded)), QByteArray(plain)) << encoded;
    }
}

TEST(Base64, DecodingStopsAtPaddingOrForeignCharacter)
{
    // Decoding keeps the bytes before the first padding mark, blank or non-Base64 character and
    // drops everything after it.
    EXPECT_EQ(Base64Decode(QStringLiteral("Zm9v=Zm9v")), QByteArray("foo"));
    EXPECT_EQ(Base64Decode(QStringLiteral("Zm9v Zm9v")), QByteArray("foo"));
    EXPECT_EQ(Base64Decode(QStringLiteral("Zm9v\u4E2DZm9v")), QByteArray("foo"));
    // A lone character holds six bits, too few for a byte, so nothing comes out.
    EXPECT_EQ(Base64Decode(QStringLiteral("Z")), QByteArray());
}

TEST(Base64, EveryByteValueRoundTrips)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
}
