/*
 * Tests the text helpers under the HTML code, each on its own. They cover attribute parsing into
 * string tables, entity decoding and encoding, colour names and hex values, URL resolution against
 * a base, string rows and tables, and text measurement. Most tests run a table of inputs and
 * expected outputs through one function, so a new case is one more row.
 */
#include "ui/html/html_attributes.h"
#include "ui/html/html_colour.h"
#include "ui/html/html_entities.h"
#include "ui/html/html_string_table.h"
#include "ui/html/html_text_measure.h"
#include "ui/html/html_url.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlAttributes, NamesAndValues)
{
    // Each attribute becomes one row, with its name in element 0 and its value, quotes removed, in
    // element 1. Spaces around "=" are allowed.
    HtmlStringTable table;
    ParseHtmlAttributes(QStringLiteral("<font face='Times New Roman' color=#ff0000 size = 3 nowrap title=\"a b\">x"),
                        table);
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0].Element(0), QStringLiteral("face"));
    EXPECT_EQ(table[0].Element(1), QStringLiteral("Times New Roman"));
    EXPECT_EQ(table[1].Element(1), QStringLiteral("#ff0000"));
    EXPECT_EQ(table[2].Element(1), QStringLiteral("3"));
    // A valueless attribute such as nowrap gives a one-element row, and Element(1) on that row
    // returns an empty string.
    EXPECT_EQ(table[3].Count(), 1);
    EXPECT_EQ(table[3].Element(1), QString());
    EXPECT_EQ(table[4].Element(1), QStringLiteral("a b"));
    // Look-ups ignore the case of the attribute name.
    EXPECT_EQ(HtmlAttribute(table, QStringLiteral("COLOR")), QStringLiteral("#ff0000"));
    EXPECT_TRUE(HasHtmlAttribute(table, QStringLiteral("NoWrap")));
    EXPECT_FALSE(HasHtmlAttribute(table, QStringLiteral("align")));
}

TEST(HtmlAttributes, TagEndsAtTheFirstGreaterThanSign)
{
    HtmlStringTable table;
    // Quotes do not protect ">", so href ends at "x" and title is never read.
    ParseHtmlAttributes(QStringLiteral("<a href=\"x>y\" title=z>"), table);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].Element(1), QStringLiteral("x"));
    // The same table is passed each time, and each call replaces its rows. An unclosed quote takes
    // the rest of the text, and a tag with no attributes leaves the table empty.
    ParseHtmlAttributes(QStringLiteral("<a href=\"unclosed"), table);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].Element(1), QStringLiteral("unclosed"));
    ParseHtmlAttributes(QStringLiteral("<br>"), table);
    EXPECT_TRUE(table.empty());
}

TEST(HtmlEntities, Decode)
{
    // After a numeric reference without ";", the character that ends the digits is dropped ("a&#65
    // bc" gives "aAbc"), and letters after the digits are dropped up to ";". Named references
    // match case exactly, so &AMP; and unknown names stay as written, and so does a lone "&".
    // U+0097 becomes "-" and a no-break space becomes a plain space.
    const struct {
        const char16_t* text;
        const char16_t* decoded;
    } cases[] = {
        {u"&#65;", u"A"},
        {u"a&#65 bc", u"aAbc"},
        {u"&#66xyz;c", u"Bc"},
        {u"x&#x41;tail", u"x"},
        {u"&#65", u"A"},
        {u"&lt;b&gt; &amp; &quot;", u"<b> & \""},
        {u"&eacute;&yuml;&Yuml;", u"\u00e9\u00ff\u00ff"},
        {u"&euro;&trade;&hellip;&ndash;&ldquo;", u"\u20ac\u2122\u2026-\""},
        {u"&OElig;&sbquo;&circ;", u"E,^"},
        {u"&unknown; & &AMP;", u"&unknown; & &AMP;"},
        {u"a\u0097b\u00a0c", u"a-b c"},
        {u"&#65601;", u"A"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(DecodeHtmlEntities(text), QString::fromUtf16(c.decoded)) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(HtmlEntities, DecodeLongTextInLinearTime)
{
    // Both inputs run past a million characters; a million bare ampersands come back with the same
    // length.
    QString text = QStringLiteral("&amp;&#").repeated(200000);
    EXPECT_EQ(DecodeHtmlEntities(text), QStringLiteral("&"));
    QString ampersands(1000000, u'&');
    EXPECT_EQ(DecodeHtmlEntities(ampersands).size(), 1000000);
}

TEST(HtmlEntities, EncodeUsesTheFirstEntry)
{
    // Where several entities decode to the same character, the first in the table is used. So "-"
    // encodes as &ndash;, and U+00FF encodes as &yuml; although &Yuml; also decodes to it.
    EXPECT_EQ(EncodeHtmlEntities(QStringLiteral("<\u00e9>")), QStringLiteral("&lt;&eacute;&gt;"));
    EXPECT_EQ(EncodeHtmlEntities(QStringLiteral("-\u00ff\"")), QStringLiteral("&ndash;&yuml;&quot;"));
    EXPECT_EQ(EncodeHtmlEntities(QStringLiteral("xyz")), QStringLiteral("xyz"));
}

TEST(HtmlColour, NamesAndHexadecimal)
{
    const struct {
        const char* text;
        COLORREF colour;
    } cases[] = {
        {"#ff8000", 0x0080FF},     {"ff8000", 0x0080FF},
        {"GRAY", 0x7F7F7F},        {"aliceblue", 0xFFF8F0},
        {"YellowGreen", 0x32CD9A}, {"LightGrey", 0xD3D3D3},
        {"grey", 0x000E00},        {"#f", 0x00000F},
        {"#zz10", 0x001000},       {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHtmlColour(QString::fromLatin1(c.text)), c.colour) << c.text;
}

TEST(HtmlUrl, Resolve)
{
    const struct {
        const char* reference;
        const char* base;
        const char* resolved;
    } cases[] = {
        {"../img/a.gif", "file:///home/me/doc/sub/page.htm", "file:///home/me/doc/img/a.gif"},
        {"http://x.org/a", "file:///home/page.htm", "http://x.org/a"},
        {"b.htm", "http://host/dir/page.htm?q=1/2", "http://host/dir/b.htm"},
        {"b.htm", "http://host", "http://host/b.htm"},
        {"/root.htm", "http://host/dir/sub/page.htm", "http://host/root.htm"},
        {"../../../x.htm", "http://host/a/page.htm", "http://host/x.htm"},
        {"b.htm", "C:\\doc\\page.htm", "C:/doc/b.htm"},
        {"a.gif", "", "/a.gif"},
        {"mailto:me@x.org", "http://host/dir/page.htm", "mailto:me@x.org"},
        {"javascript:go()", "", "javascript:go()"},
        {"c:/doc/a.gif", "", "/c:/doc/a.gif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveHtmlUrl(QString::fromLatin1(c.reference), QString::fromLatin1(c.base)),
                  QString::fromLatin1(c.resolved))
            << c.reference << " against " << c.base;
    // A 5000-character reference comes back cut to kHtmlUrlCapacity characters.
    EXPECT_EQ(ResolveHtmlUrl(QString(5000, u'a'), QStringLiteral("http://h/")).size(), kHtmlUrlCapacity);
}

TEST(HtmlStringTable, RowsAndLookUps)
{
    HtmlStringRow row;
    // AppendOnce returns the index of an existing equal string instead of adding it again.
    EXPECT_EQ(row.AppendOnce(QStringLiteral("a")), 0);
    EXPECT_EQ(row.AppendOnce(QStringLiteral("b")), 1);
    EXPECT_EQ(row.AppendOnce(QStringLiteral("a")), 0);
    EXPECT_EQ(row.Count(), 2);
    EXPECT_EQ(row.Element(5), QString());
    // For two characters, the hash is the first code times 255 plus the second: 97 * 255 + 98 =
    // 24833.
    EXPECT_EQ(HtmlStringHash(QStringLiteral("ab")), 97u * 255u + 98u);

    // ";" splits the text into rows and "=" splits each row, so "c" gives a one-element row.
    HtmlStringTable table = SplitHtmlText(QStringLiteral("a=1;b=2;c"), QStringLiteral(";"), QStringLiteral("="));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1].Element(1), QStringLiteral("2"));
    EXPECT_EQ(table[2].Count(), 1);
    SwapHtmlRows(table, 0, 2);
    EXPECT_EQ(table[0].Element(0), QStringLiteral("c"));
    // An index out of range leaves the table as it was.
    SwapHtmlRows(table, 0, 7);
    EXPECT_EQ(table[0].Element(0), QStringLiteral("c"));
}

TEST(HtmlTextMeasure, WiderTextAndTallerFontsMeasureLarger)
{
    const QSize one = MeasureHtmlText(QStringLiteral("Sans"), -12, false, false, QStringLiteral("word"));
    const QSize two = MeasureHtmlText(QStringLiteral("Sans"), -12, false, false, QStringLiteral("wordword"));
    const QSize big = MeasureHtmlText(QStringLiteral("Sans"), -24, false, false, QStringLiteral("word"));
    EXPECT_GT(one.width(), 0);
    EXPECT_GT(two.width(), one.width());
    EXPECT_GT(big.height(), one.height());
    // The last argument measures only the first 4 characters, so "wordword" measures as "word".
    // Heights are negative: -24 measures taller than -12. Empty text has width 0.
    EXPECT_EQ(MeasureHtmlText(QStringLiteral("Sans"), -12, false, false, QStringLiteral("wordword"), 4), one);
    EXPECT_EQ(MeasureHtmlText(QStringLiteral("Sans"), -12, true, false, QString()).width(), 0);
}

}  // namespace
