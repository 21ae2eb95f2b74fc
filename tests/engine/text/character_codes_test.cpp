/*
 * Checks ParseCharacterCodeList against a table of code lists, comparing both the returned text
 * and the validity flag.
 */
#include "engine/text/character_codes.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase {
    const char* list;
    const char16_t* expected;
    bool valid;
};

TEST(CharacterCodes, ParseCharacterCodeList)
{
    // Empty items are skipped, so an empty list or a lone comma is valid with no text, while items
    // such as 300, 1234, -12 or 00 make the whole list invalid.
    const CodeCase cases[] = {
        {"a,41,066", u"aAB", true}, {"41,,42", u"AB", true}, {"300", u"", false}, {"zz", u"", true},
        {"1234", u"", false},       {"5", u"5", true},       {"e9", u"é", true},  {"a,-12", u"", false},
        {"00", u"", false},         {"", u"", true},         {",", u"", true},    {"255", u"ÿ", true},
    };
    for (const CodeCase& c : cases) {
        // The flag starts opposite to the expectation, so a call that never writes it fails the
        // check.
        bool valid = !c.valid;
        EXPECT_EQ(ParseCharacterCodeList(QString::fromLatin1(c.list), valid), QString::fromUtf16(c.expected)) << c.list;
        EXPECT_EQ(valid, c.valid) << c.list;
    }
}

}  // namespace
