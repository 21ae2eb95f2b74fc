/*
 * Checks the conversion between a file name's raw bytes and its text. NameText reads valid UTF-8
 * as characters and turns each byte outside a valid sequence into an escape character of its own.
 * NameBytes turns that text back into the same bytes, and NamePath joins a folder prefix with
 * those bytes. Fixed cases pin both directions, a seeded random run checks that any byte string
 * comes back unchanged, and typed text must come out as UTF-8.
 */
#include "platform/name_bytes.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One fixed case. The label tags failures, and the bytes and the text must map to each other in
// both directions.
struct NameCase {
    const char* label;
    QByteArray bytes;
    QString text;
};

}  // namespace

TEST(NameBytes, TextOfNames)
{
    const NameCase cases[] = {
        {"ascii", "photo 1.jpg", QStringLiteral("photo 1.jpg")},
        {"utf-8", "caf\xc3\xa9 \xe7\x85\xa7\xe7\x89\x87", QStringLiteral("café 照片")},
        {"outside the BMP", "\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"latin-1 byte", "caf\xe9.txt", QStringLiteral("caf\uEFE9.txt")},
        // GBK bytes may also read as UTF-8 in places.
        {"gbk", "\xd5\xd5\xc6\xac", QStringLiteral("\uEFD5\uEFD5\u01AC")},
        {"cut sequence", "a\xe7\x85", QStringLiteral("a\uEFE7\uEF85")},
        {"overlong slash", "\xc0\xaf", QStringLiteral("\uEFC0\uEFAF")},
        {"encoded surrogate", "\xed\xa0\x80", QStringLiteral("\uEFED\uEFA0\uEF80")},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", QStringLiteral("\uEFF4\uEF90\uEF80\uEF80")},
        {"escape character in the name", "\xee\xbf\xa9", QStringLiteral("\uEFEE\uEFBF\uEFA9")},
        {"neighbour of the escapes", "\xee\xbd\xbf", QStringLiteral("\uEF7F")},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(NameText(c.bytes), c.text) << c.label;
        EXPECT_EQ(NameBytes(c.text), c.bytes) << c.label;
        // Whatever the text, the prefix is followed by the name's exact bytes.
        EXPECT_EQ(NamePath("/d/", c.text), "/d/" + c.bytes) << c.label;
    }
    // An empty name adds nothing to the prefix.
    EXPECT_EQ(NamePath("/d/", QString()), "/d/");
}

TEST(NameBytes, EveryByteStringComesBack)
{
    // A fixed seed makes a failing round reproducible.
    std::mt19937 random(7);
    // Bytes drawn mostly from the lead and continuation ranges, where sequences go wrong.
    const QByteArray alphabet = "a.\x80\xbf\xc2\xc3\xa9\xe7\xee\xbd\xbe\xbf\xef\xed\xf0\xf4\x90\x9f\xff\xfe";
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        // Lengths run from 0 to 11, so the empty name is drawn too.
        for (int k = int(random() % 12); k > 0; --k)
            bytes.append(alphabet[qsizetype(random() % alphabet.size())]);
        // ASSERT stops at the first failing string and shows it in hex.
        ASSERT_EQ(NameBytes(NameText(bytes)), bytes) << bytes.toHex().constData();
    }
}

TEST(NameBytes, TypedTextIsUtf8)
{
    EXPECT_EQ(NameBytes(QStringLiteral("新 name")), QByteArray("\xe6\x96\xb0 name"));
    // A text edited around an escape keeps the byte it stands for.
    QString text = NameText("caf\xe9.txt");
    text.prepend(QStringLiteral("新_"));
    // The escape still stands for its single byte, while the typed characters beside it become
    // UTF-8.
    EXPECT_EQ(NameBytes(text), QByteArray("\xe6\x96\xb0_caf\xe9.txt"));
}
