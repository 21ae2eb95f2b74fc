/*
 * Checks the regular-expression stage in its default, simple and v2 syntaxes. Each RegexCase
 * becomes criteria through RegexCriteria, and the name is computed by NewNameOf. Further tests
 * cover invalid-expression reporting through job.regexInvalid, which name the expression is
 * matched against when imported rename pairs are present, a backtracking-heavy pattern that must
 * not hang, and names holding a lone UTF-16 surrogate.
 */
#include "tests/engine/pipeline/pipeline_test_support.h"

#include <gtest/gtest.h>

namespace {

// Chooses which of the simpleMode and v2Mode flags RegexCriteria sets. Default leaves both false.
enum class Mode { Default, Simple, V2 };

struct RegexCase {
    Mode mode;
    const char16_t* match;
    const char16_t* replacement;
    const char16_t* name;
    const char16_t* expected;
    // When false, only the name part is the subject and the extension is put back unchanged
    // afterwards.
    bool includeExtension = false;
};

RenameCriteria RegexCriteria(const RegexCase& c)
{
    RenameCriteria criteria;
    criteria.regex.match = QString::fromUtf16(c.match);
    criteria.regex.replacement = QString::fromUtf16(c.replacement);
    criteria.regex.simpleMode = c.mode == Mode::Simple;
    criteria.regex.v2Mode = c.mode == Mode::V2;
    criteria.regex.includeExtension = c.includeExtension;
    return criteria;
}

TEST(RegexStage, Table)
{
    // Default mode with an empty replacement, or with no match, leaves the name unchanged. In v2 a
    // trailing "/g" replaces every match and "/i" ignores case. Without "/g" only the first match
    // changes ("cacao" to "cocao"). "(?X)" splits the match and the replacement into expressions
    // applied one after another: "a"→"o" then "o"→"0" turns "cacao" into "c0cao". Simple mode uses
    // %n placeholders.
    const RegexCase cases[] = {
        // Default mode: a match anywhere replaces the whole name part.
        {Mode::Default, u"b", u"x", u"abc.txt", u"x.txt"},
        {Mode::Default, u"b", u"", u"abc.txt", u"abc.txt"},
        {Mode::Default, u"q", u"x", u"abc.txt", u"abc.txt"},
        {Mode::Default, u"(.*)-(.*)", u"\\2-\\1", u"abc-def.txt", u"def-abc.txt"},
        {Mode::Default, u"(.*)\\.txt", u"\\1.doc", u"a.txt", u"a.doc.txt", true},
        // Group text holding "\2" is not substituted again.
        {Mode::Default, u"(.*)-(.*)", u"\\1+\\2", u"x\\2-y", u"x\\2+y"},
        // A group past the last one set stays as typed.
        {Mode::Default, u"(a)|(b)", u"[\\1\\2]", u"a", u"[a\\2]"},
        // Characters, not bytes: "." takes "é" whole.
        {Mode::Default, u"^(.)(.*)", u"\\2\\1", u"école.txt", u"coleé.txt"},
        {Mode::V2, u"a/g", u"o", u"cacao", u"cocoo"},
        {Mode::V2, u"a", u"o", u"cacao", u"cocao"},
        {Mode::V2, u"A/i", u"o", u"cacao", u"cocao"},
        {Mode::V2, u"A/gi", u"o", u"cacao", u"cocoo"},
        {Mode::V2, u"A/x", u"o", u"cacao", u"cacao"},
        {Mode::V2, u"^.", u"E", u"école", u"Ecole"},
        {Mode::V2, u"\\w+", u"[$&]", u"école", u"[école]"},
        {Mode::V2, u"(?e)a+", u"o", u"caao", u"coo"},
        {Mode::V2, u"(?b)a\\{2\\}", u"o", u"caao", u"coo"},
        {Mode::V2, u"c", u"", u"c", u"c"},  // an empty output leaves the name
        {Mode::V2, u"a(?X)o", u"o(?X)0", u"cacao", u"c0cao"},
        {Mode::V2, u"a(?X)c", u"o", u"cacao", u"oocao"},  // the second expression reuses the replacement
        {Mode::Simple, u"%1-%2", u"%2-%1", u"abc-def", u"def-abc"},
        {Mode::Simple, u"%1.%2", u"%2 (%1)", u"a.b-c.txt", u"b-c (a).txt"},
        {Mode::Simple, u"x%1", u"%1", u"abc", u"abc"},
    };
    for (const RegexCase& c : cases) {
        EXPECT_EQ(NewNameOf(RegexCriteria(c), QString::fromUtf16(c.name)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.match).toStdString() << " on " << QString::fromUtf16(c.name).toStdString();
    }
}

TEST(RegexStage, LongGroupsAreCopiedWhole)
{
    RenameCriteria criteria;
    criteria.regex.match = QStringLiteral("(.*)");
    criteria.regex.replacement = QStringLiteral("\\1\\1");
    // Three hundred CJK characters captured by one group must appear whole in each of the two
    // references, giving 600 characters.
    const QString longName(300, u'字');
    EXPECT_EQ(NewNameOf(criteria, longName), longName + longName);
}

TEST(RegexStage, InvalidExpressionsAreReportedAndDropped)
{
    struct Case {
        bool v2;
        const char16_t* match;
        bool invalid;
    };
    // An unbalanced "(" is invalid in both syntaxes. In v2 an empty piece after "(?X)", or a
    // pattern that is only flags ("/g"), also counts as invalid.
    const Case cases[] = {
        {false, u"(", true},    {false, u"a", false},     {true, u"(", true},
        {true, u"a(?X)", true}, {true, u"a(?X)b", false}, {true, u"/g", true},
    };
    for (const Case& c : cases) {
        RenameCriteria criteria;
        criteria.regex.match = QString::fromUtf16(c.match);
        criteria.regex.v2Mode = c.v2;
        NewNameJob job;
        // regexInvalid is set while preparing, so no row name is needed to see it.
        PrepareNewNameJob(criteria, job);
        EXPECT_EQ(job.regexInvalid, c.invalid) << QString::fromUtf16(c.match).toStdString();
    }
    // The good piece still applies when another is dropped.
    RenameCriteria criteria;
    // The first piece "(" is dropped as invalid, and the second piece "a" still replaces the first
    // "a" of "cacao".
    criteria.regex.match = QStringLiteral("((?X)a");
    criteria.regex.replacement = QStringLiteral("o");
    criteria.regex.v2Mode = true;
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("cacao")), QStringLiteral("cocao"));
}

TEST(RegexStage, SubjectIsTheRowsOwnNameAndTheExtensionStays)
{
    RenameCriteria criteria;
    criteria.regex.match = QStringLiteral("^(.*)$");
    criteria.regex.replacement = QStringLiteral("<\\1>");
    // Imported pairs change the name the later stages see, never the expression's subject.
    criteria.renamePairs.newNames.insert(ImportedRenamePairs::MakeKey(QStringLiteral("a.txt")),
                                         QStringLiteral("b.doc"));
    // The key built from "a.txt" matches the row "A.TXT", so the pair lookup ignores case. The
    // expression still sees "A", and the extension "doc" comes from the pair.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("A.TXT")), QStringLiteral("<A>.doc"));
    // A folder keeps its whole name by default, and the whole name is the subject.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("x.y"), true), QStringLiteral("<x.y>"));
}

TEST(RegexStage, RunawayExpressionGivesUpInsteadOfHanging)
{
    RenameCriteria criteria;
    criteria.regex.match = QStringLiteral("(a+)+$");
    criteria.regex.replacement = QStringLiteral("x");
    // Forty "a"s followed by "!" make "(a+)+$" backtrack through a very large number of splits
    // before failing. The expected name is unchanged, so the stage gives up with no replacement.
    const QString name = QString(40, u'a') + u'!';
    EXPECT_EQ(NewNameOf(criteria, name), name);
}

TEST(RegexStage, BrokenUtf16NamesAreLeftAlone)
{
    // A lone surrogate cannot be matched as UTF-16; the name stays as it was, in every engine.
    const QString name = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("c");
    for (bool v2 : {false, true}) {
        RenameCriteria criteria;
        criteria.regex.match = QStringLiteral("b");
        criteria.regex.replacement = QStringLiteral("x");
        criteria.regex.v2Mode = v2;
        // The replace stage is set as well, so one row checks that neither stage alters the name.
        criteria.replace.search = QStringLiteral("a|c");
        criteria.replace.replacement = QStringLiteral("1|2");
        EXPECT_EQ(NewNameOf(criteria, name), name) << v2;
    }
}

}  // namespace
