#include "tests/engine/pipeline/pipeline_test_support.h"

#include <gtest/gtest.h>

namespace {

struct ReplaceCase {
    const char16_t* search;
    const char16_t* replacement;
    const char16_t* name;
    const char16_t* expected;
    // By default matching ignores case and every occurrence is replaced.
    bool matchCase = false;
    bool firstOnly = false;
};

TEST(ReplaceStage, Table)
{
    const ReplaceCase cases[] = {
        {u"a|b", u"1|2", u"abba", u"1221"},
        {u"a|b", u"1", u"abba", u"1111"},
        {u"a\\|b", u"X", u"a|ba", u"Xa"},
        {u"a|b", u"1|2", u"ABBA", u"1221"},
        {u"a|b", u"1|2", u"ABBA", u"ABBA", true},
        {u"a|b", u"1|2", u"abba", u"1bba", false, true},
        {u"a||b", u"1||2", u"ab", u"12"},
        {u"a|.", u"x:y|z", u"a.b", u"x:yzb"},  // ":" and "." are text in a list
        {u"a|b", u"$&|(x)", u"ab", u"$&(x)"},
        {u"\\start\\a|b", u"S", u"abab", u"Sbab"},
        {u"\\end\\a|b", u"E", u"abab", u"abaE"},
        {u"\\last\\a|b", u"L", u"abab", u"abLL"},  // the last occurrence of each item
        {u"\\last\\ca", u"KA", u"cacao", u"caKAo"},
        {u"\\second\\ca", u"KA", u"cacao", u"caKAo"},
        {u"\\third\\ca", u"KA", u"cacao", u"cacao"},
        {u"\\start\\ca", u"X", u"cacao", u"Xcao"},
        {u"\\start\\ca", u"X", u"acca", u"acca"},
        {u"\\end\\ao", u"X", u"cacao", u"cacX"},
        {u"\\first\\A", u"o", u"cacao", u"cocao"},
        {u"\\first\\A", u"o", u"cacao", u"cacao", true},
        {u"\\last\\aa", u"X", u"aaa", u"aX"},
        {u"\\start\\", u"X", u"abc", u"abc"},  // only a keyword: nothing to search
        {u"\\other\\a", u"X", u"\\other\\a", u"X"},  // not a keyword: searched as typed
        {u"a", u"X", u"", u""},
        {u"ab", u"", u"cabab", u"c"},
        {u"ß", u"ss", u"Straße", u"Strasse"},
        {u"SS", u"x", u"Straße", u"Straße"},
        {u"É", u"e", u"école", u"ecole"},
    };
    for (const ReplaceCase& c : cases) {
        RenameCriteria criteria;
        criteria.replace.search = QString::fromUtf16(c.search);
        criteria.replace.replacement = QString::fromUtf16(c.replacement);
        criteria.replace.matchCase = c.matchCase;
        criteria.replace.firstOnly = c.firstOnly;
        const QString name = QString::fromUtf16(c.name);
        // ".ext" is appended to every name, so each row also checks that the extension is never
        // searched or changed.
        EXPECT_EQ(NewNameOf(criteria, name + QStringLiteral(".ext")),
                  QString::fromUtf16(c.expected) + QStringLiteral(".ext"))
            << QString::fromUtf16(c.search).toStdString() << " on " << name.toStdString();
    }
}

TEST(ReplaceStage, ClipTagTakesTheClipboardOfTheRun)
{
    RenameCriteria criteria;
    criteria.replace.search = QStringLiteral("x");
    criteria.replace.replacement = QStringLiteral("<clip>");
    // The clipboard text replaces <clip> once, and is not expanded again when it holds "<clip>"
    // itself.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("axb"), false, QStringLiteral("C")), QStringLiteral("aCb"));
    // A clipboard holding "<clip>" goes in as it is.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("axb"), false, QStringLiteral("<clip>")), QStringLiteral("a<clip>b"));

    criteria.replace.search = QStringLiteral("<clip>");
    criteria.replace.replacement = QStringLiteral("-");
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("aTb"), false, QStringLiteral("T")), QStringLiteral("a-b"));
    // A clipboard holding "|" does not turn a plain search into a list.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("aT|b"), false, QStringLiteral("T|")), QStringLiteral("a-b"));

    criteria.replace.search = QStringLiteral("<clip>|z");
    criteria.replace.replacement = QStringLiteral("<clip>|Z");
    // The name part is "a.bz". The clipboard "." is replaced by itself and "z" becomes "Z", while
    // the extension ".txt" is outside the search.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("a.bz.txt"), false, QStringLiteral(".")), QStringLiteral("a.bZ.txt"));
}

TEST(ReplaceStage, PreparingNeverWritesBackIntoTheCriteria)
{
    RenameCriteria criteria;
    // Covers every prepared field that parses or substitutes criteria text: the keyword and clip
    // in the search, clip in both replacements, ":"-separated case exceptions with padding, and
    // space-separated words.
    criteria.replace.search = QStringLiteral("\\last\\<clip>|b");
    criteria.replace.replacement = QStringLiteral("<clip>|x");
    criteria.caseChange.exceptions = QStringLiteral("  iPod:Mac  ");
    criteria.remove.words = QStringLiteral("  the a ");
    criteria.regex.replacement = QStringLiteral("<clip>");
    const RenameCriteria before = criteria;
    // Preparing twice matters: if the first run wrote "a|b" or the trimmed lists back, the second
    // run would parse already-processed text. The comparisons after the loop would then fail.
    for (int run = 0; run < 2; ++run) {
        NewNameJob job;
        job.clipboardText = QStringLiteral("a");
        PrepareNewNameJob(criteria, job);
        EXPECT_EQ(job.replacePosition, ReplacePosition::Last);
        EXPECT_EQ(job.replaceSearch, QStringLiteral("a|b"));
        EXPECT_EQ(job.caseExceptions, QStringList({QStringLiteral("iPod"), QStringLiteral("Mac")}));
        EXPECT_EQ(job.removeWords, QStringList({QStringLiteral("the"), QStringLiteral("a")}));
        EXPECT_EQ(job.regexReplacement, QStringLiteral("a"));
    }
    EXPECT_EQ(criteria.replace.search, before.replace.search);
    EXPECT_EQ(criteria.replace.replacement, before.replace.replacement);
    EXPECT_EQ(criteria.caseChange.exceptions, before.caseChange.exceptions);
    EXPECT_EQ(criteria.remove.words, before.remove.words);
    EXPECT_EQ(criteria.regex.replacement, before.regex.replacement);
}

}  // namespace
