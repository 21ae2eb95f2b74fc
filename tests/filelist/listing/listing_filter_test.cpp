#include "listing_test_support.h"

#include <sys/xattr.h>

namespace {

struct FilterCase {
    const char* name;
    FilterSettings settings;
    QStringList expected;
};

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

FilterSettings Mask(const QString& mask, bool files = true, bool folders = true, bool subfolders = false)
{
    FilterSettings settings;
    settings.mask = mask;
    settings.files = files;
    settings.folders = folders;
    settings.subfolders = subfolders;
    return settings;
}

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
    FilterSettings settings = Mask("([", true, true, true);
    settings.regularExpression = true;
    EXPECT_EQ(ListRoot(settings), QStringList());
    ASSERT_EQ(m_owner.messages.size(), 1);
    EXPECT_TRUE(m_owner.messages[0].contains(QStringLiteral("regular expression")));
}

TEST_F(FilterTableTest, RegexThatBacktracksWithoutEndIsStoppedByItsLimit)
{
    MakeFile(QString(40, u'a') + u'!');
    FilterSettings settings = Mask("^(a+)+$", true, false);
    settings.regularExpression = true;
    EXPECT_EQ(ListRoot(settings), QStringList());
}

TEST_F(FilterTableTest, StoredHiddenAttributeHidesTheItem)
{
    const QByteArray path = QFile::encodeName(PathOf("c.txt"));
    if (::setxattr(path.constData(), "user.DOSATTRIB", "0x2", 4, 0) != 0)
        GTEST_SKIP() << "no user extended attributes here";
    EXPECT_FALSE(ListRoot(Mask("*.txt", true, false)).contains("c.txt"));
    FilterSettings settings = Mask("*.txt", true, false);
    settings.hidden = true;
    EXPECT_TRUE(ListRoot(settings).contains("c.txt"));
}

}  // namespace
