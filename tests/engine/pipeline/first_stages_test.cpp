/*
 * Checks the first stages of new-name computation: Name, translations, Case, imported rename
 * pairs, and the extension split. It also checks IsCriteriaGroupActive, which decides whether a
 * criteria group has any work. Most tests run a single name through NewNameOf; the stages work on
 * the name part and leave the extension alone unless a preference or stage says otherwise.
 */
#include "tests/engine/pipeline/pipeline_test_support.h"

#include <gtest/gtest.h>

namespace {

// Builds a translation pair; valid defaults to true.
TRANSLATIONPAIR Pair(const QString& source, const QString& target, bool valid = true)
{
    TRANSLATIONPAIR pair;
    pair.sourceText = source;
    pair.targetText = target;
    pair.valid = valid;
    return pair;
}

TEST(NameStage, Modes)
{
    RenameCriteria criteria;
    criteria.name.mode = RenameCriteria::Name::Remove;
    // Remove empties the name part, leaving only ".txt".
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("abc.txt")), QStringLiteral(".txt"));
    criteria.name.mode = RenameCriteria::Name::Fixed;
    criteria.name.fixedName = QStringLiteral("新");
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("abc.txt")), QStringLiteral("新.txt"));
    criteria.name.mode = RenameCriteria::Name::Reverse;
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("abc.txt")), QStringLiteral("cba.txt"));
    // Turning the panel off keeps the name whatever the mode.
    criteria.name.enabled = false;
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("abc.txt")), QStringLiteral("abc.txt"));
}

TEST(TranslationStage, FirstMatchingPairWinsAndTheExtensionStays)
{
    RenameCriteria criteria;
    criteria.special.applyTranslations = true;
    criteria.translations = {
        Pair(QStringLiteral("ab"), QStringLiteral("X")), Pair(QStringLiteral("a"), QStringLiteral("Y")),
        Pair(QStringLiteral("c"), QStringLiteral("Z"), false), Pair(QString(), QStringLiteral("E"))};
    // The name is scanned left to right, trying pairs in list order at each position. At position
    // 0 "ab" fails on "aa" and "a" gives Y; at position 1 "ab" gives X. The extension ".ab" is not
    // translated.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("aab.ab")), QStringLiteral("YX.ab"));
    // The pair marked invalid is skipped, so "cc" is unchanged; the pair with an empty source does
    // no harm.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("cc")), QStringLiteral("cc"));
    criteria.special.applyTranslations = false;
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("aab")), QStringLiteral("aab"));
}

TEST(CaseStage, ModesAndExceptions)
{
    struct Case {
        int mode;
        const char16_t* exceptions;
        const char16_t* name;
        const char16_t* expected;
    };
    const Case cases[] = {
        {RenameCriteria::Case::Upper, u"iPod", u"my ipod.mp3", u"MY iPod.mp3"},
        {RenameCriteria::Case::Upper, u"", u"straße.txt", u"STRAßE.txt"},
        {RenameCriteria::Case::Lower, u"", u"ÉCOLE.TXT", u"école.TXT"},
        {RenameCriteria::Case::Title, u"", u"the big-day (final).x", u"The Big-Day (Final).x"},
        {RenameCriteria::Case::Sentence, u"", u"HELLO. WORLD.x", u"Hello. World.x"},
        {RenameCriteria::Case::Title, u" of : the ", u"lord of the rings", u"Lord of the Rings"},
        {RenameCriteria::Case::Same, u"TV", u"my tv show", u"my TV show"},
    };
    for (const Case& c : cases) {
        RenameCriteria criteria;
        criteria.caseChange.mode = c.mode;
        criteria.caseChange.exceptions = QString::fromUtf16(c.exceptions);
        EXPECT_EQ(NewNameOf(criteria, QString::fromUtf16(c.name)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.name).toStdString();
    }
}

TEST(NewNamePipeline, ExtensionSplitFollowsThePreferences)
{
    RenameCriteria criteria;
    criteria.caseChange.mode = RenameCriteria::Case::Upper;
    struct Case {
        bool folder, ignoreFolder, ignoreFile;
        const char* expected;
    };
    const Case cases[] = {
        {false, true, false, "PHOTO.jpg"},
        {false, true, true, "PHOTO.JPG"},
        {true, true, false, "PHOTO.JPG"},
        {true, false, false, "PHOTO.jpg"},
    };
    for (const Case& c : cases) {
        NewNameJob job;
        job.ignoreFolderExtensions = c.ignoreFolder;
        job.ignoreFileExtensions = c.ignoreFile;
        // Preparing reads the preferences into the job before the name is set.
        PrepareNewNameJob(criteria, job);
        job.name = QStringLiteral("photo.jpg");
        job.isFolder = c.folder ? 0x10 : 0;
        QString location;
        EXPECT_EQ(ComputeNewName(criteria, job, location), QString::fromLatin1(c.expected));
    }
}

TEST(NewNamePipeline, ImportedPairsComeFirst)
{
    RenameCriteria criteria;
    criteria.renamePairs.newNames.insert(ImportedRenamePairs::MakeKey(QStringLiteral("ÉTÉ.jpg")),
                                         QStringLiteral("summer.jpeg"));
    criteria.renamePairs.newNames.insert(ImportedRenamePairs::MakeKey(QStringLiteral("/photos/b.jpg")),
                                         QStringLiteral("full.jpg"));
    criteria.caseChange.mode = RenameCriteria::Case::Title;
    // Keys match without regard to case, so "été.JPG" finds the "ÉTÉ.jpg" pair; the new name
    // replaces the whole name, and the later Title stage then capitalises its name part.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("été.JPG")), QStringLiteral("Summer.jpeg"));
    // Without fullPath the path key is not used, so the name only goes through Title case.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("b.jpg")), QStringLiteral("B.jpg"));
    criteria.renamePairs.fullPath = true;
    // With fullPath set, the full-path key is found even though the name differs in case.
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("B.jpg")), QStringLiteral("Full.jpg"));
}

TEST(NewNamePipeline, StagesRunInOrder)
{
    // RegEx, then Name, then Replace, then translations, then Case.
    RenameCriteria criteria;
    criteria.regex.match = QStringLiteral("(.*)");
    criteria.regex.replacement = QStringLiteral("\\1-r");
    criteria.replace.search = QStringLiteral("-r");
    criteria.replace.replacement = QStringLiteral("_q");
    criteria.special.applyTranslations = true;
    criteria.translations = {Pair(QStringLiteral("q"), QStringLiteral("t"))};
    criteria.caseChange.mode = RenameCriteria::Case::Upper;
    // "a" becomes "a-r" by regex, "a_q" by replace, "a_t" by translation and "A_T" by case; the
    // extension stays ".txt".
    EXPECT_EQ(NewNameOf(criteria, QStringLiteral("a.txt")), QStringLiteral("A_T.txt"));
}

TEST(CriteriaGroups, ActiveOnlyWithSomethingToDo)
{
    const RenameCriteria defaults;
    for (int id :
         std::initializer_list<int> {kGroupRegex, kGroupName, kGroupReplace, kGroupCase, kGroupRemove, kGroupMoveCopy,
                                     kGroupAdd, kGroupAutoDate, kGroupFolderName, kGroupNumbering, kGroupExtension,
                                     kGroupNewLocation, kGroupSpecial, kGroupFilters, 0, 9999})
        EXPECT_FALSE(IsCriteriaGroupActive(defaults, id)) << id;
    // With no active group the name comes out exactly as given.
    EXPECT_EQ(NewNameOf(defaults, QStringLiteral("Some File.TXT")), QStringLiteral("Some File.TXT"));

    struct Case {
        int id;
        void (*change)(RenameCriteria&);
    };
    const Case cases[] = {
        {kGroupRegex, [](RenameCriteria& c) { c.regex.replacement = QStringLiteral("x"); }},
        {kGroupName, [](RenameCriteria& c) { c.name.fixedName = QStringLiteral("x"); }},
        {kGroupReplace, [](RenameCriteria& c) { c.replace.replacement = QStringLiteral("x"); }},
        {kGroupCase, [](RenameCriteria& c) { c.caseChange.exceptions = QStringLiteral("x"); }},
        {kGroupRemove, [](RenameCriteria& c) { c.remove.rangeTo = QStringLiteral(" -2"); }},
        {kGroupRemove, [](RenameCriteria& c) { c.remove.symbols = true; }},
        {kGroupRemove, [](RenameCriteria& c) { c.remove.cropMarker = QStringLiteral("x"); }},
        {kGroupMoveCopy, [](RenameCriteria& c) { c.moveCopy.mode = 3; }},
        {kGroupAdd, [](RenameCriteria& c) { c.add.insertPosition = QStringLiteral("-1"); }},
        {kGroupAdd, [](RenameCriteria& c) { c.add.wordSpace = true; }},
        {kGroupAutoDate, [](RenameCriteria& c) { c.autoDate.mode = 2; }},
        {kGroupFolderName, [](RenameCriteria& c) { c.folderName.mode = 1; }},
        {kGroupNumbering, [](RenameCriteria& c) { c.numbering.romanNumerals = 1; }},
        {kGroupNumbering, [](RenameCriteria& c) { c.numbering.restartPerFolder = true; }},
        {kGroupExtension, [](RenameCriteria& c) { c.extension.text = QStringLiteral("x"); }},
        {kGroupNewLocation, [](RenameCriteria& c) { c.newLocation.folder = QStringLiteral("/tmp/"); }},
        {kGroupSpecial, [](RenameCriteria& c) { c.special.runScript = true; }},
    };
    for (const Case& c : cases) {
        RenameCriteria criteria;
        c.change(criteria);
        EXPECT_TRUE(IsCriteriaGroupActive(criteria, c.id)) << c.id;
    }
    // An unchecked enable box turns its panel off; New Location and Special have none.
    RenameCriteria criteria;
    criteria.replace.search = QStringLiteral("x");
    criteria.replace.enabled = false;
    // Search text alone does not make a group active when its panel is off.
    EXPECT_FALSE(IsCriteriaGroupActive(criteria, kGroupReplace));
}

TEST(CriteriaGroups, NumbersThatAreNotNumbersCountAsZero)
{
    RenameCriteria criteria;
    criteria.remove.firstCount = QStringLiteral("abc");
    criteria.remove.lastCount = QString();
    criteria.remove.rangeFrom = QStringLiteral(" ");
    criteria.remove.cropMode = 2;
    criteria.remove.leadingDots = 3;
    criteria.add.insertPosition = QStringLiteral("x1");
    // "abc", an empty string, " " and "x1" all read as zero. A crop mode with no marker and a
    // leading-dot count also leave Remove inactive.
    EXPECT_FALSE(IsCriteriaGroupActive(criteria, kGroupRemove));
    EXPECT_FALSE(IsCriteriaGroupActive(criteria, kGroupAdd));
}

}  // namespace
