/*
 * Table-driven checks of the stages that follow the regex and replace stages: remove, move/copy,
 * add, auto date, folder name, numbering and extension. Each case changes a default RenameCriteria
 * and compares the computed new name with the expected text. Cases that depend only on the name go
 * through ExpectNames and NewNameOf. Cases that need per-row values (date, folder, number text)
 * fill a NewNameJob themselves and call PrepareAndCompute, which prepares the job before
 * computing. The last test checks that the active stages apply in one fixed order and that
 * disabled stages are skipped.
 */
#include "tests/engine/pipeline/pipeline_test_support.h"

#include <QDateTime>

#include <functional>

#include <gtest/gtest.h>

namespace {

// One row of a stage table. set changes a default-built criteria. The UTF-16 literals let
// non-ASCII cases compare whole characters, not bytes.
struct StageCase {
    const char* what;
    std::function<void(RenameCriteria&)> set;
    const char16_t* name;
    const char16_t* expected;
};

// Names are folders, whose extensions are ignored, so that dots stay in the name part.
template <size_t N> void ExpectNames(const StageCase (&cases)[N])
{
    for (const StageCase& c : cases) {
        RenameCriteria criteria;
        c.set(criteria);
        // Passing true makes NewNameOf mark the row as a folder (0x10), so "a.b" style names keep
        // their dots in the name part.
        EXPECT_EQ(NewNameOf(criteria, QString::fromUtf16(c.name), true), QString::fromUtf16(c.expected)) << c.what;
    }
}

using C = RenameCriteria;

TEST(RemoveStage, CutsInItsOrder)
{
    // Counts and positions are strings, as typed in the panel. The expected values show 1-based,
    // inclusive ranges: "abcdef" with range 2 to 3 loses "bc" and gives "adef". First and last
    // counts of 2 on "abcdef" leave "cd".
    const StageCase cases[] = {
        {"first and last",
         [](C& c) {
             c.remove.firstCount = "2";
             c.remove.lastCount = "2";
         },
         u"abcdef", u"cd"},
        {"counts past the end",
         [](C& c) {
             // Counts longer than the name empty it rather than failing: 9 and 9 on "abc" give "".
             c.remove.firstCount = "9";
             c.remove.lastCount = "9";
         },
         u"abc", u""},
        {"range",
         [](C& c) {
             c.remove.rangeFrom = "2";
             c.remove.rangeTo = "3";
         },
         u"abcdef", u"adef"},
        {"not a number",
         [](C& c) {
             // A count that is not a number is ignored. The name passes through untouched, with
             // trim adding nothing here.
             c.remove.firstCount = "abc";
             c.remove.trim = true;
         },
         u"abc", u"abc"},
        {"listed characters", [](C& c) { c.remove.characters = "ae"; }, u"abcdeae", u"bcd"},
        {"words, exact case", [](C& c) { c.remove.words = " the  of "; }, u"theory of The", u"ory  The"},
        {"crop before", [](C& c) { c.remove.cropMarker = "-"; }, u"ab-cd", u"-cd"},
        {"crop after",
         [](C& c) {
             // Crop mode 0 keeps the text from the marker onwards ("-cd"). Mode 1 keeps the text
             // up to and including it ("ab-").
             c.remove.cropMarker = "-";
             c.remove.cropMode = 1;
         },
         u"ab-cd", u"ab-"},
        {"digits", [](C& c) { c.remove.digits = true; }, u"a1b22", u"ab"},
        {"high characters", [](C& c) { c.remove.highChars = true; }, u"caf\u00E9\u0101", u"caf\u0101"},
        {"trim", [](C& c) { c.remove.trim = true; }, u" \ta b ", u"a b"},
        {"double blanks", [](C& c) { c.remove.doubleBlanks = true; }, u"a    b", u"a b"},
        {"accents", [](C& c) { c.remove.accents = true; }, u"\u00E9t\u00E9", u"ete"},
        {"letters", [](C& c) { c.remove.letters = true; }, u"a1\u00E9Z", u"1\u00E9"},
        {"symbols", [](C& c) { c.remove.symbols = true; }, u"a!\u00A3$%^&*()-_=+[]{};:'@#~,.<>/?\\|`\u00AC\u00A6\"b",
         u"a\"b"},
        {"leading dots, both",
         [](C& c) {
             // With leadingDots 3, a run of exactly two dots is stripped, but the next case
             // expects a run of three to stay.
             c.remove.leadingDots = 3;
             c.remove.trim = true;
         },
         u"..x", u"x"},
        {"a longer dot run stays",
         [](C& c) {
             c.remove.leadingDots = 3;
             c.remove.trim = true;
         },
         u"...x", u"...x"},
        {"one dot",
         [](C& c) {
             // With leadingDots 1, a single leading dot is removed.
             c.remove.leadingDots = 1;
             c.remove.trim = true;
         },
         u".x", u"x"},
    };
    ExpectNames(cases);
}

// The removed tag collects what each cut took, in stage order: first count, last count, range,
// then crop.
TEST(RemoveStage, RemovedTextFeedsTheRemovedTag)
{
    RenameCriteria criteria;
    criteria.remove.firstCount = "2";
    criteria.remove.lastCount = "1";
    criteria.remove.rangeFrom = "2";
    criteria.remove.rangeTo = "2";
    criteria.remove.cropMarker = "x";
    criteria.add.suffix = "_<removed>";
    // "abcxdef": first 2 "ab", last 1 "f", range "x" of "cxde", then the crop finds no marker.
    EXPECT_EQ(NewNameOf(criteria, "abcxdef", true), "cde_abfx");
    // With every remove setting cleared, the tag expands to nothing and only the literal "_" of
    // the suffix is left.
    criteria.remove = {};
    EXPECT_EQ(NewNameOf(criteria, "abc", true), "abc_");
}

TEST(MoveCopyStage, PartsAndTargets)
{
    // Returns a lambda that captures its arguments by value, so each table row keeps its own
    // settings after set returns. position defaults to "1" for modes that ignore it.
    const auto set = [](int mode, const char* n, int target, const char* separator, const char* position = "1") {
        return [=](C& c) {
            c.moveCopy.mode = mode;
            c.moveCopy.count = n;
            c.moveCopy.target = target;
            c.moveCopy.separator = separator;
            c.moveCopy.position = position;
        };
    };
    // The separator goes on both sides of a part placed inside the name: copying "ab" of "abcd" to
    // position 3 gives "ab_ab_cd". Positions past either end clamp, so 99 appends and -5 prepends.
    // A count of 0 changes nothing and adds no separator. A name shorter than the count is
    // expected to give "-a" from "a".
    const StageCase cases[] = {
        {"move first to end", set(C::MoveCopy::MoveFirst, "2", C::MoveCopy::ToEnd, "-"), u"abcdef", u"cdef-ab"},
        {"move first, no target", set(C::MoveCopy::MoveFirst, "2", C::MoveCopy::NoTarget, "-"), u"abcdef", u"cdef"},
        {"shorter than n", set(C::MoveCopy::MoveFirst, "2", C::MoveCopy::ToStart, "-"), u"a", u"-a"},
        {"copy first to 3", set(C::MoveCopy::CopyFirst, "2", C::MoveCopy::ToPosition, "_", "3"), u"abcd", u"ab_ab_cd"},
        {"copy last to start", set(C::MoveCopy::CopyLast, "2", C::MoveCopy::ToStart, ""), u"abcd", u"cdabcd"},
        {"move last to start", set(C::MoveCopy::MoveLast, "1", C::MoveCopy::ToStart, " "), u"abc", u"c ab"},
        {"position past the end", set(C::MoveCopy::CopyFirst, "1", C::MoveCopy::ToPosition, "", "99"), u"ab", u"aba"},
        {"position below 1", set(C::MoveCopy::CopyLast, "1", C::MoveCopy::ToPosition, "", "-5"), u"ab", u"bab"},
        {"n of 0", set(C::MoveCopy::MoveFirst, "0", C::MoveCopy::ToEnd, "-"), u"abc", u"abc"},
    };
    ExpectNames(cases);
}

TEST(AddStage, PrefixInsertSuffix)
{
    // Same capture-by-value pattern as the move/copy helper. Every add field is set, so each row
    // states all four.
    const auto set = [](const char* prefix, const char* insert, const char* position, const char* suffix) {
        return [=](C& c) {
            c.add.prefix = prefix;
            c.add.insert = insert;
            c.add.insertPosition = position;
            c.add.suffix = suffix;
        };
    };
    // Position 1 inserts before the first character, -1 before the last, and 0 inserts nothing.
    // Out-of-range positions clamp to the ends. Positions count the already-added prefix: "P" +
    // "abc" with insert at 2 gives "PXabc", then the suffix follows.
    const StageCase cases[] = {
        {"insert at 1", set("", "X", "1", ""), u"abc", u"Xabc"},
        {"insert at -1", set("", "X", "-1", ""), u"abc", u"abXc"},
        {"insert at 0", set("", "X", "0", ""), u"abc", u"abc"},
        {"insert past the end", set("", "X", "10", ""), u"abc", u"abcX"},
        {"insert before the start", set("", "X", "-10", ""), u"abc", u"Xabc"},
        {"insert counts the prefix", set("P", "X", "2", "S"), u"abc", u"PXabcS"},
        {"word space", [](C& c) { c.add.wordSpace = true; }, u"MyHolidayPhotos", u"My Holiday Photos"},
    };
    ExpectNames(cases);
}

TEST(AutoDateStage, DateTextBeforeOrAfterTheName)
{
    // The seconds come from a local-time QDateTime, so the expected dates assume the same zone
    // when turned back into text.
    const qint64 taken = QDateTime(QDate(2021, 7, 4), QTime(10, 11, 12)).toSecsSinceEpoch();
    struct Case {
        const char* what;
        std::function<void(C&)> set;
        qint64 value;
        OleDateTime itemDate;
        const char* expected;
    };
    // Every row uses "-" between date parts and a four-digit year. Layout 0 gives day-month-year,
    // layout 8 year-month-day-hour-minute-second, and layout 9 uses customFormat.
    const auto dated = [](int mode, int layout, const char* separator) {
        return [=](C& c) {
            c.autoDate.mode = mode;
            c.autoDate.layout = layout;
            c.autoDate.nameSeparator = separator;
            c.autoDate.dateSeparator = "-";
            c.autoDate.century = true;
        };
    };
    // A default OleDateTime stands for "no item date". Only then is autoDateValue used: a set
    // itemDate wins, and a value of 0 with no item date leaves the name alone.
    const OleDateTime zero;
    const OleDateTime itemDate = OleDateTime::FromDateAndTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    const Case cases[] = {
        {"prefix", dated(C::AutoDate::Prefix, 0, "_"), taken, zero, "04-07-2021_photo"},
        {"suffix with time", dated(C::AutoDate::Suffix, 8, " "), taken, zero, "photo 2021-07-04-10-11-12"},
        {"item date wins", dated(C::AutoDate::Prefix, 0, "_"), taken, itemDate, "02-01-2020_photo"},
        {"nothing to date", dated(C::AutoDate::Prefix, 0, "_"), 0, zero, "photo"},
        {"offset in hours",
         [&](C& c) {
             // Captures dated by reference, which is fine because the table is used within this
             // scope.
             dated(C::AutoDate::Prefix, 0, "_")(c);
             c.autoDate.offsetHours = "24";
         },
         taken, zero, "05-07-2021_photo"},
        {"custom layout has no separator",
         [&](C& c) {
             // With the custom layout the name separator is not added: "photo" plus "%Y" gives
             // "photo2021".
             dated(C::AutoDate::Suffix, 9, "_")(c);
             c.autoDate.customFormat = "%Y";
         },
         taken, zero, "photo2021"},
    };
    for (const Case& c : cases) {
        RenameCriteria criteria;
        c.set(criteria);
        NewNameJob job;
        job.name = "photo";
        job.autoDateValue = c.value;
        job.itemDate = c.itemDate;
        EXPECT_EQ(PrepareAndCompute(criteria, job), QString::fromUtf8(c.expected)) << c.what;
    }
}

// levels counts path components from the end: 2 on "/photos/2021/trip" takes "2021_trip". A suffix
// goes before the extension. The job is reused, and PrepareAndCompute prepares it again for the
// changed criteria.
TEST(FolderNameStage, LastLevelsOfTheRowsFolder)
{
    RenameCriteria criteria;
    criteria.folderName.mode = C::FolderName::Prefix;
    criteria.folderName.separator = "_";
    criteria.folderName.levels = "2";
    NewNameJob job;
    job.name = "img.jpg";
    job.folder = "/photos/2021/trip";
    EXPECT_EQ(PrepareAndCompute(criteria, job), "2021_trip_img.jpg");
    criteria.folderName.mode = C::FolderName::Suffix;
    criteria.folderName.levels = "1";
    EXPECT_EQ(PrepareAndCompute(criteria, job), "img_trip.jpg");
}

TEST(NumberingStage, PlacesTheNumberText)
{
    struct Case {
        const char* what;
        int mode;
        const char* separator;
        const char* position;
        const char* number;
        const char* name;
        const char* expected;
    };
    // Unlike the add stage, numbering insert position 1 goes after the first character ("a5bc").
    // Positions clamp, with the separator on both sides ("-5-abc"). A separator holding ":" acts
    // as a template in which each ":" becomes the number text, so "(:)" gives "(7)" and ":-:"
    // gives "7-7".
    const Case cases[] = {
        {"insert at 1", C::Numbering::Insert, "", "1", "5", "abc", "a5bc"},
        {"insert at -1", C::Numbering::Insert, "", "-1", "5", "abc", "ab5c"},
        {"insert at 0", C::Numbering::Insert, "-", "0", "5", "abc", "abc"},
        {"insert far out", C::Numbering::Insert, "-", "-99", "5", "abc", "-5-abc"},
        {"template separator", C::Numbering::Suffix, "(:)", "0", "7", "img", "img(7)"},
        {"two colons", C::Numbering::Prefix, ":-:", "0", "7", "img", "7-7img"},
        {"prefix", C::Numbering::Prefix, "_", "0", "01", "img", "01_img"},
        {"prefix and suffix", C::Numbering::PrefixAndSuffix, "_", "0", "3", "img", "3_img_3"},
    };
    for (const Case& c : cases) {
        RenameCriteria criteria;
        criteria.numbering.mode = c.mode;
        criteria.numbering.separator = c.separator;
        criteria.numbering.insertPosition = c.position;
        NewNameJob job;
        job.name = c.name;
        job.numberText = c.number;
        EXPECT_EQ(PrepareAndCompute(criteria, job), QString::fromUtf8(c.expected)) << c.what;
    }
}

// romanNumerals 2 upper-cases a numeral word and 1 lower-cases it. The extension is left as it
// was.
TEST(NumberingStage, RomanNumeralCase)
{
    RenameCriteria criteria;
    criteria.numbering.romanNumerals = 2;
    EXPECT_EQ(NewNameOf(criteria, "chapter iv.txt"), "chapter IV.txt");
    criteria.numbering.romanNumerals = 1;
    EXPECT_EQ(NewNameOf(criteria, "CHAPTER IV.txt"), "CHAPTER iv.txt");
}

TEST(ExtensionStage, Modes)
{
    struct Case {
        int mode;
        const char* text;
        const char* name;
        const char* expected;
    };
    // Fixed with empty text leaves a bare trailing dot. Fixed on a name without an extension adds
    // one. Same ignores text.
    const Case cases[] = {
        {C::Extension::Lower, "", "a.JPG", "a.jpg"},   {C::Extension::Upper, "", "a.jpg", "a.JPG"},
        {C::Extension::Title, "", "a.jpeg", "a.Jpeg"}, {C::Extension::Fixed, "png", "a.jpg", "a.png"},
        {C::Extension::Fixed, "", "a.jpg", "a."},      {C::Extension::Extra, "bak", "a.jpg", "a.jpg.bak"},
        {C::Extension::Remove, "", "a.jpg", "a"},      {C::Extension::Fixed, "txt", "noext", "noext.txt"},
        {C::Extension::Same, "txt", "a.jpg", "a.jpg"},
    };
    for (const Case& c : cases) {
        RenameCriteria criteria;
        criteria.extension.mode = c.mode;
        criteria.extension.text = c.text;
        EXPECT_EQ(NewNameOf(criteria, c.name), QString::fromUtf8(c.expected)) << c.name << " mode " << c.mode;
    }
}

// Traced in order: remove-first turns "abc" into "bc", copy-first appends "b" ("bcb"), the prefix
// makes "pbcb", the numbering suffix adds "9", and the extension becomes "X". Reversing any two
// stages would change this string.
TEST(LaterStages, RunInTheirOrderAndOnlyWhenActive)
{
    RenameCriteria criteria;
    criteria.remove.firstCount = "1";
    criteria.moveCopy.mode = C::MoveCopy::CopyFirst;
    criteria.moveCopy.target = C::MoveCopy::ToEnd;
    criteria.add.prefix = "p";
    criteria.numbering.mode = C::Numbering::Suffix;
    criteria.extension.mode = C::Extension::Upper;
    NewNameJob job;
    job.name = "abc.x";
    job.numberText = "9";
    EXPECT_EQ(PrepareAndCompute(criteria, job), "pbcb9.X");
    // Disabled stages are skipped even though their settings are still filled in.
    criteria.add.enabled = false;
    criteria.numbering.enabled = false;
    EXPECT_EQ(PrepareAndCompute(criteria, job), "bcb.X");
}

}  // namespace
