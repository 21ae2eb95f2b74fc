/*
 * Tests which items a listing keeps under FilterSettings: masks, exclusions, regular expressions,
 * limits on name and path length, folders and hidden items. ListRoot returns the results as sorted
 * paths relative to the root, with folders ending in '/'. FilterTableTest builds one fixed tree
 * and runs each row of kFilterCases against it as a test of its own name; the other tests add
 * files or extended attributes to that tree. The last test follows the stored hidden bits, which
 * are read after the rows show, through four kinds of event that can meet that read.
 */
#include "listing_test_support.h"
#include "wait_until.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/xattr.h>

namespace {

// One table row: its test name, the settings, and the relative paths expected, in any order.
struct FilterCase {
    const char* name;
    FilterSettings settings;
    QStringList expected;
};

// gtest prints the case by its name, not as raw bytes.
void PrintTo(const FilterCase& filterCase, std::ostream* out)
{
    *out << filterCase.name;
}

// root: a.jpg B.JPG c.txt "my file.txt" .hidden.jpg name:colon.jpg abcd abcde, sub/{d.jpg e.png},
// sub/deep/f.JPG, and the Windows volume folders, each holding one picture.
class FilterTableTest : public ListingTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    void SetUp() override
    {
        for (const char* name :
             {"a.jpg", "B.JPG", "c.txt", "my file.txt", ".hidden.jpg", "name:colon.jpg", "abcd", "abcde", "sub/d.jpg",
              "sub/e.png", "sub/deep/f.JPG", "System Volume Information/s.jpg", "recycler/r.jpg"}) {
            const QString relative = QString::fromUtf8(name);
            if (relative.contains(u'/'))
                MakeFolder(relative.section(u'/', 0, -2));
            MakeFile(relative);
        }
    }
};

// By default, files and folders are listed and subfolders are not entered.
FilterSettings Mask(const QString& mask, bool files = true, bool folders = true, bool subfolders = false)
{
    FilterSettings settings;
    settings.mask = mask;
    settings.files = files;
    settings.folders = folders;
    settings.subfolders = subfolders;
    return settings;
}

// The settings are taken by value and returned changed; the table's lambdas capture nothing, so
// they convert to this function pointer.
FilterSettings With(FilterSettings settings, void (*change)(FilterSettings&))
{
    change(settings);
    return settings;
}

const FilterCase kFilterCases[] = {
    {"EmptyMaskListsEverythingButHiddenAndVolumeFolders",
     Mask({}),
     {"a.jpg", "abcd", "abcde", "B.JPG", "c.txt", "my file.txt", "name:colon.jpg", "sub/"}},
    {"MaskIgnoresCaseAndFoldersAreEnteredThoughExcluded",
     Mask("*.jpg", true, true, true),
     {"a.jpg", "B.JPG", "name:colon.jpg", "sub/d.jpg", "sub/deep/f.JPG"}},
    {"MatchCaseKeepsCase",
     With(Mask("*.jpg", true, true, true), [](FilterSettings& s) { s.matchCase = true; }),
     {"a.jpg", "name:colon.jpg", "sub/d.jpg"}},
    {"TwoMasksListWhatMatchesEither", Mask("*.txt  *.png", true, false, true), {"c.txt", "my file.txt", "sub/e.png"}},
    {"InclusionThenExclusion", Mask("* !*.jpg", true, false), {"abcd", "abcde", "c.txt", "my file.txt"}},
    {"ExclusionAloneListsNothing", Mask("!*.jpg"), {}},
    {"QuotesGoAfterTheSplit", Mask("\"my file.txt\" \"c.txt\""), {"c.txt"}},
    {"RegexCaseless",
     With(Mask("^[ab]", true, false), [](FilterSettings& s) { s.regularExpression = true; }),
     {"a.jpg", "abcd", "abcde", "B.JPG"}},
    {"RegexMatchCase",
     With(Mask("^[ab]", true, false),
          [](FilterSettings& s) {
              s.regularExpression = true;
              s.matchCase = true;
          }),
     {"a.jpg", "abcd", "abcde"}},
    {"RegexWithLeadingExclamationSelectsTheRest",
     With(Mask("!\\.jpg$", true, false), [](FilterSettings& s) { s.regularExpression = true; }),
     {"abcd", "abcde", "c.txt", "my file.txt"}},
    {"MinimumNameLength",
     With(Mask({}, true, false), [](FilterSettings& s) { s.minName = "5"; }),
     {"a.jpg", "abcde", "B.JPG", "c.txt", "my file.txt", "name:colon.jpg"}},
    {"MaximumNameLength",
     With(Mask({}, true, false), [](FilterSettings& s) { s.maxName = "5"; }),
     {"a.jpg", "abcd", "abcde", "B.JPG", "c.txt"}},
    {"MaximumOfZeroIsNoLimit",
     With(Mask("*.txt", true, false), [](FilterSettings& s) { s.maxName = "0"; }),
     {"c.txt", "my file.txt"}},
    {"FoldersOnly", Mask({}, false, true, true), {"sub/", "sub/deep/"}},
    {"HiddenItems",
     With(Mask("*.jpg", true, false), [](FilterSettings& s) { s.hidden = true; }),
     {".hidden.jpg", "a.jpg", "B.JPG", "name:colon.jpg"}},
};

TEST_P(FilterTableTest, ListsWhatTheFilterSelects)
{
    // The expected list is sorted because ListRoot returns its results sorted.
    QStringList expected = GetParam().expected;
    expected.sort();
    EXPECT_EQ(ListRoot(GetParam().settings), expected);
    EXPECT_TRUE(m_owner.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Masks, FilterTableTest, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST_F(FilterTableTest, MaximumPathLengthCountsTheWholePath)
{
    FilterSettings settings = Mask({}, true, false);
    // Root plus its '/' plus 5 keeps names of at most 5 characters; the minimum of 11 keeps "my
    // file.txt" (11) and name:colon.jpg (14).
    settings.maxPath = QString::number(Root().size() + 1 + 5);
    QStringList expected = {"a.jpg", "abcd", "abcde", "B.JPG", "c.txt"};
    expected.sort();
    EXPECT_EQ(ListRoot(settings), expected);
    settings.maxPath.clear();
    settings.minPath = QString::number(Root().size() + 1 + 11);
    expected = {"my file.txt", "name:colon.jpg"};
    expected.sort();
    EXPECT_EQ(ListRoot(settings), expected);
}

// The expression is wrong at the root and so in every folder below it: nothing at any level, one report.
TEST_F(FilterTableTest, InvalidRegexListsNothingAndReportsOnce)
{
    // "([" does not compile as an expression.
    FilterSettings settings = Mask("([", true, true, true);
    settings.regularExpression = true;
    EXPECT_EQ(ListRoot(settings), QStringList());
    ASSERT_EQ(m_owner.messages.size(), 1);
    EXPECT_TRUE(m_owner.messages[0].contains(QStringLiteral("regular expression")));
}

TEST_F(FilterTableTest, RegexThatBacktracksWithoutEndIsStoppedByItsLimit)
{
    // Forty a's before a '!' drive ^(a+)+$ into endless backtracking; the listing must still
    // return, with nothing matched.
    MakeFile(QString(40, u'a') + u'!');
    FilterSettings settings = Mask("^(a+)+$", true, false);
    settings.regularExpression = true;
    EXPECT_EQ(ListRoot(settings), QStringList());
}

TEST_F(FilterTableTest, StoredHiddenAttributeHidesTheItem)
{
    const QByteArray path = QFile::encodeName(PathOf("c.txt"));
    // The attribute marks c.txt hidden; without user extended attributes the test is skipped.
    if (::setxattr(path.constData(), "user.DOSATTRIB", "0x2", 4, 0) != 0)
        GTEST_SKIP() << "no user extended attributes here";
    EXPECT_FALSE(ListRoot(Mask("*.txt", true, false)).contains("c.txt"));
    FilterSettings settings = Mask("*.txt", true, false);
    settings.hidden = true;
    EXPECT_TRUE(ListRoot(settings).contains("c.txt"));
}

// The rows show before their stored hidden bits are read, and whatever meets the read on its way, the rows
// left are those not hidden: a run that reads the rest at once, a row removed (the read looks at the rows then
// there, never at freed ones), the folder listed again (the new rows are read, not the old answers applied to
// them), a listing on the list's own thread (done with every bit read).
TEST_F(FilterTableTest, StoredHiddenBitsReadAfterTheRowsShow)
{
    constexpr int kFiles = 300;  // enough for the read to share its items out
    for (int file = 0; file < kFiles; ++file)
        MakeFile(QStringLiteral("f%1.txt").arg(file));
    // Two of the new files, one early and one late, are marked hidden.
    for (const char* name : {"f7.txt", "f250.txt"}) {
        if (::setxattr(QFile::encodeName(PathOf(QString::fromLatin1(name))).constData(), "user.DOSATTRIB", "0x2", 4, 0)
            != 0)
            GTEST_SKIP() << "no user extended attributes here";
    }
    const FilterSettings settings = Mask("*.txt", true, false);
    // A linear search by name, giving -1 when no row has it.
    const auto rowOf = [this](const QString& name) {
        for (int row = 0; row < m_list.GetRowCount(); ++row) {
            if (m_list.GetItemName(row) == name)
                return row;
        }
        return -1;
    };
    enum class Meets { RunAtOnce, RowRemoved, ListedAgain, ListedOnTheListsThread };
    for (const Meets meets : {Meets::RunAtOnce, Meets::RowRemoved, Meets::ListedAgain, Meets::ListedOnTheListsThread}) {
        settings.ApplyTo(m_listing);
        m_owner = FakeListingOwner();
        // A fill on the list's own thread reads every bit before it returns, so no sweep is
        // pending afterwards.
        if (meets == Meets::ListedOnTheListsThread) {
            ASSERT_TRUE(m_listing.Fill(PathToPidl(Root()), true, {}));
            EXPECT_FALSE(m_list.IsHiddenSweepPending());
        } else {
            ASSERT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
            WaitForFinish();
        }
        if (meets == Meets::RunAtOnce) {
            // FinishHiddenSweep reads the rest at once instead of waiting.
            m_list.FinishHiddenSweep();
            EXPECT_FALSE(m_list.IsHiddenSweepPending());
        } else if (meets == Meets::RowRemoved) {
            // A row is removed while the sweep may still be reading.
            ASSERT_TRUE(m_list.DeleteRow(rowOf(QStringLiteral("f0.txt"))));
        } else if (meets == Meets::ListedAgain) {
            m_owner = FakeListingOwner();
            ASSERT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
            WaitForFinish();
        }
        // Every case waits until no sweep is pending before it counts the rows.
        ASSERT_TRUE(WaitUntil([this] { return !m_list.IsHiddenSweepPending(); }));
        const QStringList made = RelativeRows().filter(QRegularExpression(QStringLiteral("^f\\d+\\.txt$")));
        // 300 files less the 2 hidden gives 298, and 297 when f0.txt was removed.
        EXPECT_EQ(made.size(), kFiles - 2 - (meets == Meets::RowRemoved ? 1 : 0)) << int(meets);
        EXPECT_EQ(rowOf(QStringLiteral("f7.txt")), -1) << int(meets);
        EXPECT_EQ(rowOf(QStringLiteral("f250.txt")), -1) << int(meets);
    }
}

}  // namespace
