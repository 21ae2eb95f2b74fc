/*
 * Table-driven checks of sentence case, title case, roman-numeral case and space insertion before
 * capitals, covering accented letters, ß and empty input.
 */
#include "engine/text/case_edits.h"

#include <gtest/gtest.h>

namespace {

struct EditCase {
    QString input;
    QString expected;
};

TEST(CaseEdits, SentenceCase)
{
    // The first letter of the text and of each sentence after a full stop is raised and the rest
    // lowered, even after digits or dots, so 3rd becomes 3Rd; a leading ß stays as it is instead
    // of growing into two letters.
    const EditCase cases[] = {
        {QStringLiteral("hello world. bye"), QStringLiteral("Hello world. Bye")},
        {QStringLiteral("3rd place"), QStringLiteral("3Rd place")},
        {QStringLiteral("..abc"), QStringLiteral("..Abc")},
        {QStringLiteral("HELLO"), QStringLiteral("Hello")},
        {QStringLiteral("école. ÉTÉ"), QStringLiteral("École. Été")},
        {QStringLiteral("ßx"), QStringLiteral("ßx")},
        {QString(), QString()},
    };
    for (const EditCase& c : cases)
        EXPECT_EQ(ToSentenceCase(c.input), c.expected) << c.input.toStdString();
}

TEST(CaseEdits, TitleCase)
{
    // A letter is raised after a space, tab, -, _, (, ), ., [ or { but not after ], so [a]b
    // becomes [A]b; every other letter is lowered.
    const EditCase cases[] = {
        {QStringLiteral("hello wORLD"), QStringLiteral("Hello World")},
        {QStringLiteral("[a]b"), QStringLiteral("[A]b")},
        {QStringLiteral("a-b_c(d)e.f{g\th"), QStringLiteral("A-B_C(D)E.F{G\tH")},
        {QStringLiteral("x"), QStringLiteral("X")},
        {QStringLiteral("straße ßig"), QStringLiteral("Straße ßig")},
        {QString(), QString()},
    };
    for (const EditCase& c : cases)
        EXPECT_EQ(ToTitleCase(c.input), c.expected) << c.input.toStdString();
}

TEST(CaseEdits, RomanNumeralCase)
{
    // Mode 2 raises and mode 1 lowers each whole word made only of roman-numeral letters, so mix
    // counts too; a word joined to other characters, as in xiv-2, is left alone, and double spaces
    // are kept.
    EXPECT_EQ(ChangeRomanNumeralCase(QStringLiteral("Part xiv of mix"), 2), QStringLiteral("Part XIV of MIX"));
    EXPECT_EQ(ChangeRomanNumeralCase(QStringLiteral("Part XIV  Vi"), 1), QStringLiteral("Part xiv  vi"));
    EXPECT_EQ(ChangeRomanNumeralCase(QStringLiteral("xiv-2"), 2), QStringLiteral("xiv-2"));
    EXPECT_EQ(ChangeRomanNumeralCase(QString(), 2), QString());
}

TEST(CaseEdits, InsertSpaceBeforeCapitals)
{
    // A space goes before each capital that follows something other than a space, so a run of
    // capitals is split letter by letter and a capital at the start gets none.
    const EditCase cases[] = {
        {QStringLiteral("MyHolidayPhotos"), QStringLiteral("My Holiday Photos")},
        {QStringLiteral("ABC"), QStringLiteral("A B C")},
        {QStringLiteral("A B"), QStringLiteral("A B")},
        {QStringLiteral("A"), QStringLiteral("A")},
        {QStringLiteral("aB"), QStringLiteral("a B")},
        {QStringLiteral(" B"), QStringLiteral(" B")},
        {QStringLiteral("aÉ"), QStringLiteral("a É")},
    };
    for (const EditCase& c : cases)
        EXPECT_EQ(InsertSpaceBeforeCapitals(c.input), c.expected) << c.input.toStdString();
}

}  // namespace
