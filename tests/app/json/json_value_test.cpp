/*
 * Tests JsonValue both directly and through text. Typed queries on a value of another type fall
 * back to empty results, and each constructor sets its type tag. Containers take ownership of
 * unique_ptr children, and copying duplicates the whole tree. Object members are listed in UTF-16
 * code-unit order. JsonToText and ToText produce a fixed compact or indented form that JsonParse
 * reads back.
 */
#include "app/core/json/json_reader.h"
#include "app/core/json/json_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(JsonValue, QueriesOfOtherTypes)
{
    // A number answers container and string queries with empty values, null pointers and false.
    const JsonValue number(3);
    EXPECT_EQ(number.ChildCount(), 0);
    EXPECT_EQ(number.AsString(), QString());
    EXPECT_FALSE(number.AsBool());
    EXPECT_TRUE(number.AsArray().empty());
    EXPECT_EQ(number.ElementAt(0), nullptr);
    EXPECT_EQ(number.Member(QStringLiteral("a")), nullptr);

    auto array = JsonParse(QStringLiteral("[1,2]"));
    EXPECT_TRUE(array->HasElement(1));
    EXPECT_FALSE(array->HasElement(2));
    // For a two-element array, both -1 and 2 are out of range.
    EXPECT_FALSE(array->HasElement(-1));
    EXPECT_EQ(array->ElementAt(2), nullptr);
    EXPECT_TRUE(array->MemberNames().isEmpty());
    EXPECT_FALSE(array->HasMember(QStringLiteral("0")));
    // An array's AsNumber falls back to 0.
    EXPECT_EQ(array->AsNumber(), 0);
}

TEST(JsonValue, ConstructorsSetTheirTags)
{
    EXPECT_TRUE(JsonValue().IsNull());
    EXPECT_EQ(JsonValue(L"wide").AsString(), QStringLiteral("wide"));
    EXPECT_EQ(JsonValue(QStringLiteral("text")).Type(), JsonType::String);
    EXPECT_TRUE(JsonValue(true).AsBool());
    EXPECT_EQ(JsonValue(2.5).AsNumber(), 2.5);
    EXPECT_EQ(JsonValue(7).Type(), JsonType::Number);
}

TEST(JsonValue, ContainersAdoptAndCopiesAreDeep)
{
    JsonArray elements;
    elements.push_back(std::make_unique<JsonValue>(1));
    JsonObject members;
    // Children are moved in as unique_ptr, so the value built below owns the whole tree.
    members.emplace(QStringLiteral("b"), std::make_unique<JsonValue>(JsonArray {}));
    members.emplace(QStringLiteral("list"), std::make_unique<JsonValue>(std::move(elements)));
    const JsonValue original(std::move(members));

    // The copy prints the same text, yet its member and element pointers differ, so every node was
    // duplicated rather than shared.
    const JsonValue copy(original);
    EXPECT_EQ(copy.ToText(false), original.ToText(false));
    EXPECT_NE(copy.Member(QStringLiteral("list")), original.Member(QStringLiteral("list")));
    EXPECT_NE(copy.Member(QStringLiteral("list"))->ElementAt(0), original.Member(QStringLiteral("list"))->ElementAt(0));
}

TEST(JsonValue, MemberNamesInCodeUnitOrder)
{
    // Names sort by UTF-16 code unit: B (0x42) comes before a and b, then 0xE9, then the lone
    // surrogate 0xD800 before 0xFFFF.
    auto object = JsonParse(QStringLiteral("{\"b\":1,\"a\":2,\"\\u00e9\":3,\"B\":4,\"\\uFFFF\":5,\"\\uD800\":6}"));
    ASSERT_NE(object, nullptr);
    const QStringList expected {QStringLiteral("B"),  QStringLiteral("a"),    QStringLiteral("b"),
                                QString(QChar(0xE9)), QString(QChar(0xD800)), QString(QChar(0xFFFF))};
    EXPECT_EQ(object->MemberNames(), expected);
}

TEST(JsonWriter, CompactText)
{
    const struct {
        const char16_t* source;
        const char16_t* text;
    } cases[] = {
        {u"{\"b\":1,\"a\":[true,null,\"x\"]}", u"{\"a\":[true,null,\"x\"],\"b\":1}"},
        {u"\"\\u00e9\"", u"\"\\u00E9\""},
        {u"\"a/b\"", u"\"a\\/b\""},
        {u"\"\\b\\t\\n\\f\\r\\\"\\\\\\u0001\\u007f\"", u"\"\\b\\t\\n\\f\\r\\\"\\\\\\u0001\\u007F\""},
        {u"100", u"100"},
        {u"0.5", u"0.5"},
        {u"-0", u"-0"},
        {u"-0.0e5", u"-0"},
        {u"[0,-0]", u"[0,-0]"},
        {u"-0.5", u"-0.5"},
        {u"-1e-400", u"-0"},
        {u"1e20", u"1e+20"},
        {u"0.1", u"0.1"},
        {u"123456789012345678", u"1.23456789012346e+17"},
        {u"[]", u"[]"},
        {u"{}", u"{}"},
    };
    for (const auto& c : cases) {
        auto value = JsonParse(QString::fromUtf16(c.source));
        ASSERT_NE(value, nullptr) << QString::fromUtf16(c.source).toStdString();
        EXPECT_EQ(JsonToText(value.get()), QString::fromUtf16(c.text));
    }
    // A null pointer prints as an empty QString.
    EXPECT_EQ(JsonToText(nullptr), QString());
}

TEST(JsonWriter, NonFiniteNumbersAreNull)
{
    // NaN and infinity have no JSON form, so they print as null in either mode.
    EXPECT_EQ(JsonValue(std::numeric_limits<double>::quiet_NaN()).ToText(false), QStringLiteral("null"));
    EXPECT_EQ(JsonValue(std::numeric_limits<double>::infinity()).ToText(true), QStringLiteral("null"));
}

TEST(JsonWriter, IndentedText)
{
    auto value = JsonParse(QStringLiteral("[1,[2,3]]"));
    // Each level indents by two spaces, with a line break after each opening bracket and before
    // each closing one; elements after commas stay on the same line.
    EXPECT_EQ(value->ToText(true), QStringLiteral("[\n  1,[\n    2,3\n  ]\n]"));
    auto object = JsonParse(QStringLiteral("{\"k\":{\"n\":1}}"));
    EXPECT_EQ(object->ToText(true), QStringLiteral("{\n  \"k\":{\n    \"n\":1\n  }\n}"));
}

TEST(JsonWriter, WrittenTextReadsBack)
{
    // Text written in both modes must parse again to a tree whose compact text equals the
    // original's.
    auto value = JsonParse(QStringLiteral("{\"x\":[1.25,-2,\"\\u4E2D\\uD83D\\uDE00\"],\"y\":{\"z\":false}}"));
    ASSERT_NE(value, nullptr);
    for (const bool indented : {false, true}) {
        auto again = JsonParse(value->ToText(indented));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->ToText(false), value->ToText(false));
    }
}

}  // namespace
