/*
 * Exercises JsonParse, which turns a QString into a tree of JsonValue held by an owning pointer
 * that is null for any rejected text. It also exercises JsonParseNarrow, which first converts a
 * char string through the C library's current locale. Parameterised cases list malformed inputs
 * that must all give null. The single tests pin down the accepted edge cases: blanks around empty
 * containers, duplicate members, literals in any letter case, number forms, escapes, a NUL that
 * ends the text, the nesting limit kJsonMaxDepth, and very long flat inputs.
 */
#include "app/core/json/json_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

// One malformed input. The name becomes the test's suffix through the lambda in the instantiation,
// so it must be a valid identifier.
struct RejectCase {
    const char* name;
    const char16_t* text;
};

class JsonRejects : public ::testing::TestWithParam<RejectCase> { };

TEST_P(JsonRejects, GiveNone)
{
    // Text is built from UTF-16, so escapes and control characters reach the parser unchanged.
    EXPECT_EQ(JsonParse(QString::fromUtf16(GetParam().text)), nullptr);
}

// Each entry must be rejected as a whole document: trailing or leading commas, missing parts, a
// second value after the first, numbers outside the grammar such as 01, 1. or +1, bad escapes, and
// a literal followed by letters.
INSTANTIATE_TEST_SUITE_P(
    Syntax, JsonRejects,
    ::testing::Values(RejectCase {"Empty", u""}, RejectCase {"Blanks", u" \t\r\n "},
                      RejectCase {"TruncatedLiteral", u"tru"}, RejectCase {"CommaBeforeBracket", u"[1,]"},
                      RejectCase {"CommaBeforeBrace", u"{\"a\":1,}"}, RejectCase {"CommaFirstInArray", u"[,1]"},
                      RejectCase {"CommaFirstInObject", u"{,\"a\":1}"}, RejectCase {"NameWithoutColon", u"{\"a\"}"},
                      RejectCase {"ColonWithoutValue", u"{\"a\":}"}, RejectCase {"TwoValues", u"1 2"},
                      RejectCase {"LoneMinus", u"-"}, RejectCase {"MinusLetter", u"-a"},
                      RejectCase {"PointWithoutDigit", u"1."}, RejectCase {"ExponentWithoutDigit", u"1e"},
                      RejectCase {"ExponentSignOnly", u"1e+"}, RejectCase {"LeadingPlus", u"+1"},
                      RejectCase {"LeadingZeroThenDigit", u"01"}, RejectCase {"ShortUnicodeEscape", u"\"\\u00e\""},
                      RejectCase {"RawLineFeed", u"\"a\nb\""}, RejectCase {"UnknownEscape", u"\"\\x\""},
                      RejectCase {"UnclosedString", u"\"abc"}, RejectCase {"UnclosedArray", u"[1"},
                      RejectCase {"UnclosedObject", u"{\"a\":1"}, RejectCase {"NameNotString", u"{a:1}"},
                      RejectCase {"CommaAtEnd", u"{\"a\":1,"}, RejectCase {"Garbage", u"@"},
                      RejectCase {"WordWithTail", u"truex"}),
    [](const auto& info) { return std::string(info.param.name); });

// Blanks before and after are skipped, including blanks between the brackets of an empty array.
TEST(JsonParse, BlanksAroundEmptyContainers)
{
    auto object = JsonParse(QStringLiteral(" \n{ }\t"));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsObject());
    EXPECT_EQ(object->ChildCount(), 0);
    for (const char* text : {"[]", "[ \r\n ]"}) {
        auto array = JsonParse(QString::fromLatin1(text));
        ASSERT_NE(array, nullptr) << text;
        EXPECT_TRUE(array->IsArray());
        EXPECT_EQ(array->ChildCount(), 0);
    }
}

// With a repeated name the object keeps one member, and it holds the later value, 2.
TEST(JsonParse, LastDuplicateMemberWins)
{
    auto object = JsonParse(QStringLiteral("{\"a\":1,\"a\":2}"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ChildCount(), 1);
    EXPECT_EQ(object->Member(QStringLiteral("a"))->AsNumber(), 2);
}

// Literals match in any letter case. fAlSe is checked for its type too, since AsBool is also false
// for values that are not booleans.
TEST(JsonParse, LiteralsInAnyCase)
{
    EXPECT_TRUE(JsonParse(QStringLiteral("TRUE"))->AsBool());
    auto falseValue = JsonParse(QStringLiteral("fAlSe"));
    ASSERT_NE(falseValue, nullptr);
    EXPECT_TRUE(falseValue->IsBool());
    EXPECT_FALSE(falseValue->AsBool());
    EXPECT_TRUE(JsonParse(QStringLiteral("Null"))->IsNull());
}

TEST(JsonParse, Numbers)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1.5E+2", 150}, {"2e-1", 0.2}, {"0", 0}, {"-12.25", -12.25}, {"0.5", 0.5}, {"123", 123}};
    for (const auto& c : cases) {
        auto value = JsonParse(QString::fromLatin1(c.text));
        ASSERT_NE(value, nullptr) << c.text;
        EXPECT_TRUE(value->IsNumber());
        EXPECT_DOUBLE_EQ(value->AsNumber(), c.value) << c.text;
    }
    // -0 must keep its sign bit, which a comparison with == against 0 could not tell apart.
    auto minusZero = JsonParse(QStringLiteral("-0"));
    ASSERT_NE(minusZero, nullptr);
    EXPECT_TRUE(std::signbit(minusZero->AsNumber()));
}

// Exponents far beyond double range saturate to infinity or zero instead of being rejected, and a
// 100000-digit exponent must also be handled.
TEST(JsonParse, HugeExponentsEndQuickly)
{
    EXPECT_TRUE(std::isinf(JsonParse(QStringLiteral("1e999999999999"))->AsNumber()));
    EXPECT_EQ(JsonParse(QStringLiteral("1e-999999999999"))->AsNumber(), 0);
    EXPECT_TRUE(std::isinf(JsonParse(QStringLiteral("1e") + QString(100000, u'9'))->AsNumber()));
}

TEST(JsonParse, StringEscapes)
{
    EXPECT_EQ(JsonParse(QStringLiteral("\"\\u00e9\""))->AsString(), QString(QChar(0xE9)));
    EXPECT_EQ(JsonParse(QStringLiteral("\"a\tb\""))->AsString(), QStringLiteral("a\tb"));
    EXPECT_EQ(JsonParse(QStringLiteral("\"\\\"\\/\\\\\\b\\f\\n\\r\\t\""))->AsString(),
              QStringLiteral("\"/\\\b\f\n\r\t"));
    // A surrogate pair written as two escapes stays as two code units, high then low.
    const QString pair = JsonParse(QStringLiteral("\"\\uD83D\\uDE00\""))->AsString();
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair[0].unicode(), 0xD83D);
    EXPECT_EQ(pair[1].unicode(), 0xDE00);
}

TEST(JsonParse, NestedTree)
{
    auto root = JsonParse(QStringLiteral("{\"list\":[1,\"x\",null,{\"deep\":true}],\"n\":-3}"));
    ASSERT_NE(root, nullptr);
    const JsonValue* list = root->Member(QStringLiteral("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ChildCount(), 4);
    EXPECT_EQ(list->ElementAt(1)->AsString(), QStringLiteral("x"));
    EXPECT_TRUE(list->ElementAt(2)->IsNull());
    EXPECT_TRUE(list->ElementAt(3)->Member(QStringLiteral("deep"))->AsBool());
}

// Index 3 is set to NUL, so parsing ends after [1] and the trailing x is never seen.
TEST(JsonParse, TextEndsAtNul)
{
    QString text = QStringLiteral("[1] x");
    text[3] = QChar(0);
    EXPECT_NE(JsonParse(text), nullptr);
}

// Exactly kJsonMaxDepth nested arrays parse and one more is refused; a million unclosed brackets
// and 500000 nested object openings, both far past the limit, also give null.
TEST(JsonParse, DepthIsBounded)
{
    const QString ok = QString(kJsonMaxDepth, u'[') + QString(kJsonMaxDepth, u']');
    EXPECT_NE(JsonParse(ok), nullptr);
    const QString tooDeep = QString(kJsonMaxDepth + 1, u'[') + QString(kJsonMaxDepth + 1, u']');
    EXPECT_EQ(JsonParse(tooDeep), nullptr);
    EXPECT_EQ(JsonParse(QString(1000000, u'[')), nullptr);
    EXPECT_EQ(JsonParse(QStringLiteral("{\"a\":").repeated(500000)), nullptr);
}

// 200000 copies of "1," followed by 2 give 200001 elements, and a million-character string keeps
// its full length.
TEST(JsonParse, LongFlatInputs)
{
    QString array = QStringLiteral("[");
    for (int i = 0; i < 200000; ++i)
        array += QStringLiteral("1,");
    array += QStringLiteral("2]");
    auto value = JsonParse(array);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->ChildCount(), 200001);
    EXPECT_EQ(JsonParse(u'"' + QString(1000000, u'a') + u'"')->AsString().size(), 1000000);
}

TEST(JsonParseNarrow, ConvertsInTheCurrentLocale)
{
    // Plain ASCII converts the same way in any locale, so this case sets no locale.
    auto value = JsonParseNarrow("{\"background-color\":\"#fff\",\"border-size\":2}");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Member(QStringLiteral("background-color"))->AsString(), QStringLiteral("#fff"));
    EXPECT_EQ(value->Member(QStringLiteral("border-size"))->AsNumber(), 2);
    // A null pointer and text that fails to parse both give null.
    EXPECT_EQ(JsonParseNarrow(nullptr), nullptr);
    EXPECT_EQ(JsonParseNarrow("[1,"), nullptr);
}

TEST(JsonParseNarrow, InvalidMultibyteTextGivesNone)
{
    // The LC_CTYPE name is copied before switching, because the string setlocale returns may be
    // overwritten by the next call; it is restored at the end.
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no UTF-8 locale";
    // Under a UTF-8 locale these bytes are not a valid sequence, so conversion fails and nothing
    // is parsed, while the valid two-byte sequence below must give the single expected character.
    EXPECT_EQ(JsonParseNarrow("\"\xff\xfe\""), nullptr);
    auto value = JsonParseNarrow("\"\xc3\xa9\"");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->AsString(), QString(QChar(0xE9)));
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
