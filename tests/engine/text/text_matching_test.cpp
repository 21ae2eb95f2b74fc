/*
 * Tests the wildcard matcher, its variant that lowers the name as it matches, natural-order
 * comparison, case-insensitive replacement and the per-unit case maps. Each case table is walked
 * in a loop that prints the failing pattern and name. The compare test also checks every pair
 * reversed, so the order must be antisymmetric.
 */
#include "engine/text/case_mapping.h"
#include "engine/text/text_matching.h"

#include <gtest/gtest.h>

namespace {

struct WildcardCase {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
};

TEST(TextMatching, WildcardMatch)
{
    // Matching is case-sensitive and must cover the whole name. '*' may match an empty run, '?'
    // needs exactly one unit, and an empty pattern matches only an empty name. In "*ab" against
    // "aab" the star must give back the first a; in "a*b" against "aXbYc" the trailing c is left
    // unmatched.
    const WildcardCase cases[] = {
        {u"*.jp?g", u"photo.jpeg", true},
        {u"a*", u"", false},
        {u"*", u"", true},
        {u"", u"", true},
        {u"*.JPG", u"x.jpg", false},
        {u"a*b*c", u"aXbYbZc", true},
        {u"a*b", u"aXbYc", false},
        {u"?", u"", false},
        {u"**", u"", true},
        {u"*ab", u"aab", true},
        {u"a?c", u"abc", true},
        {u"", u"a", false},
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(WildcardMatch(QString::fromUtf16(c.pattern), QString::fromUtf16(c.name)), c.matches)
            << QString::fromUtf16(c.pattern).toStdString() << " / " << QString::fromUtf16(c.name).toStdString();
    }
}

// Each name is lowered unit by unit while it is matched, as LowerCaseUnits would lower all of it.
TEST(TextMatching, WildcardMatchLowerCase)
{
    // Only the name is lowered and the pattern is used as written, so "*.JPG" fails even on a
    // lower-case name. The cases cover an accented Latin letter, Greek sigma, a titlecase digraph
    // lowering to its lower form, and a character outside the basic plane written as a surrogate
    // pair. "*b" fails on "ABBA" because the lowered name ends in a.
    const WildcardCase cases[] = {
        {u"*.jpg", u"IMG_0001.JPG", true},
        {u"*.jpg", u"IMG_0001.JPEG", false},
        {u"caf\u00e9?", u"CAF\u00c9S", true},
        {u"\u03c3*", u"\u03a3\u039f\u03a6", true},
        {u"\u01c6*", u"\u01c5x", true},
        {u"\U0001d400*", u"\U0001d400x", true},
        {u"*.JPG", u"x.jpg", false},
        {u"a?c", u"ABC", true},
        {u"*b", u"ABBA", false},
    };
    for (const WildcardCase& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern), name = QString::fromUtf16(c.name);
        EXPECT_EQ(WildcardMatchLowerCase(pattern, name), c.matches)
            << pattern.toStdString() << " / " << name.toStdString();
        // Ties the two matchers together: matching while lowering must give the same answer as
        // matching against the fully lowered name.
        EXPECT_EQ(WildcardMatchLowerCase(pattern, name), WildcardMatch(pattern, LowerCaseUnits(name)))
            << pattern.toStdString() << " / " << name.toStdString();
    }
}

struct CompareCase {
    QString a;
    QString b;
    int order;
};

TEST(TextMatching, CompareNatural)
{
    // Digit runs compare by value, not as text, so a2 sorts before a10 and x007 ties with x7. The
    // 24-digit runs show the value is not limited to a machine integer. Letters compare without
    // case, a digit sorts before a letter, a prefix sorts before the longer string, and an empty
    // string sorts before any text.
    const CompareCase cases[] = {
        {QStringLiteral("a2"), QStringLiteral("a10"), -1},
        {QStringLiteral("abc"), QStringLiteral("ABC"), 0},
        {QStringLiteral("a"), QStringLiteral("a1"), -1},
        {QStringLiteral("file9"), QStringLiteral("file10"), -1},
        {QStringLiteral("1a"), QStringLiteral("aa"), -1},
        {QStringLiteral("x007"), QStringLiteral("x7"), 0},
        {QStringLiteral("x99999999999999999999998"), QStringLiteral("x99999999999999999999999"), -1},
        {QStringLiteral("x100000000000000000000000"), QStringLiteral("x99999999999999999999999"), 1},
        {QString(), QString(), 0},
        {QStringLiteral("b"), QString(), 1},
        {QStringLiteral("É"), QStringLiteral("é"), 0},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(CompareNatural(c.a, c.b), c.order) << c.a.toStdString() << " / " << c.b.toStdString();
        // Swapping the arguments must negate the result, so the function must return exactly -1, 0
        // or 1 for these pairs.
        EXPECT_EQ(CompareNatural(c.b, c.a), -c.order) << c.b.toStdString() << " / " << c.a.toStdString();
    }
}

TEST(TextMatching, ReplaceAllText)
{
    // The last argument selects case-sensitive matching. With false, both differently cased copies
    // of abc are replaced; with true, neither is.
    EXPECT_EQ(ReplaceAllText(QStringLiteral("AbcABC"), QStringLiteral("abc"), QStringLiteral("x"), false),
              QStringLiteral("xx"));
    EXPECT_EQ(ReplaceAllText(QStringLiteral("AbcABC"), QStringLiteral("abc"), QStringLiteral("x"), true),
              QStringLiteral("AbcABC"));
    // Replacement text is not searched again: each of the three a's becomes aa once, giving six.
    EXPECT_EQ(ReplaceAllText(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"), true),
              QStringLiteral("aaaaaa"));
    EXPECT_EQ(ReplaceAllText(QStringLiteral("Xab"), QStringLiteral("AB"), QStringLiteral("-"), false),
              QStringLiteral("X-"));
    // An empty search text leaves the string unchanged rather than inserting at every position.
    EXPECT_EQ(ReplaceAllText(QStringLiteral("abc"), QString(), QStringLiteral("-"), false), QStringLiteral("abc"));
    // A per-unit fold: "ß" is never treated as "ss".
    EXPECT_EQ(ReplaceAllText(QStringLiteral("Straße"), QStringLiteral("SS"), QStringLiteral("x"), false),
              QStringLiteral("Straße"));
    // The fold covers accented capitals, so ÉCOLE matches école.
    EXPECT_EQ(ReplaceAllText(QStringLiteral("ÉCOLE"), QStringLiteral("école"), QStringLiteral("x"), false),
              QStringLiteral("x"));
}

TEST(CaseMapping, MapsOneUnitAtATime)
{
    // Each unit maps to exactly one unit, so ß, which has no single-unit capital, stays as it is.
    EXPECT_EQ(UpperCaseUnits(QStringLiteral("straße")), QStringLiteral("STRAßE"));
    EXPECT_EQ(LowerCaseUnits(QStringLiteral("ÉCOLE")), QStringLiteral("école"));
    const QString withSurrogates = QStringLiteral("a😀b");
    // The emoji's surrogate pair passes through unchanged while the letters around it are mapped.
    EXPECT_EQ(UpperCaseUnits(withSurrogates), QStringLiteral("A😀B"));
}

}  // namespace
