/*
 * Checks how a renaming set-up is saved to and loaded from a favourites file. The file is an INI
 * file with a section per panel, an enabled flag per panel under Criteria, special options under
 * Preferences, and the script as numbered Base64 pieces. The tests write with WriteFavouritesFile,
 * read with ReadFavouritesFile, and sometimes check single keys through CINIFile; others feed in
 * hand-made files in UTF-16, code page 936 or plain junk. Together they show that loading fills
 * defaults for whatever is absent and that saving keeps the keys, line ends and encoding of a file
 * it writes over. They also show that a failed write returns false.
 */
#include "app/core/ini_file.h"
#include "app/favourites/favourites_file.h"
#include "engine/text/text_conversion.h"
#include "file_contents.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE in a void helper returns from the helper only, not from the calling test.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every value away from its default, each different from the others.
FavouriteSetup ChangedSetup()
{
    FavouriteSetup s;
    RenameCriteria& c = s.criteria;
    s.storedFolder = QStringLiteral("/home/u/照片");
    // Each panel's first field is false, which turns the panel off, so every panel key under
    // Criteria below reads 0.
    c.regex = {false, "(\\d+)", "x$1", true, true, true};
    c.name = {false, 2, "fixed"};
    c.replace = {false, "\\last\\a|b", "c|d", true, true};
    c.caseChange = {false, 3, "of:the"};
    c.remove.enabled = false;
    c.remove.firstCount = "1";
    c.remove.lastCount = "2";
    c.remove.rangeFrom = "3";
    c.remove.rangeTo = "4";
    c.remove.characters = "#";
    c.remove.words = "draft copy";
    c.remove.digits = c.remove.letters = c.remove.symbols = c.remove.highChars = true;
    c.remove.trim = c.remove.doubleBlanks = c.remove.accents = true;
    c.remove.cropMode = 2;
    c.remove.cropMarker = "(*)";
    c.remove.leadingDots = 3;
    c.moveCopy = {false, 4, "5", 3, "6", "-"};
    c.add = {false, "pre_", "mid", "_suf", "-2", true};
    c.autoDate.enabled = false;
    c.autoDate.mode = 2;
    c.autoDate.source = 11;
    c.autoDate.layout = 9;
    c.autoDate.nameSeparator = "_";
    c.autoDate.dateSeparator = ".";
    c.autoDate.customFormat = "%Y%m%d";
    c.autoDate.century = true;
    c.autoDate.offsetHours = "-5";
    c.folderName = {false, 1, "+", "2"};
    c.numbering.enabled = false;
    c.numbering.mode = 4;
    c.numbering.insertPosition = "3";
    c.numbering.start = "10";
    c.numbering.increment = "5";
    c.numbering.padWidth = "4";
    c.numbering.separator = "#:";
    c.numbering.breakLength = "7";
    c.numbering.restartPerFolder = true;
    c.numbering.numberType = 14;
    c.numbering.romanNumerals = 2;
    c.extension = {false, 4, "jpeg"};
    c.newLocation = {"/mnt/target/", false};
    // All four special options are on, and each is written under Criteria as 1.
    c.special = {true, true, true, true};
    // This is written to the file in decimal: 0x8A5 is 2213.
    c.attributeChanges = 0x8A5;
    c.created = {4, 1'700'000'000, 86'400, true};
    // The negative fixed time is written as an unsigned 64-bit number, 2^64 - 3600 =
    // 18446744073709548016, and read back as -3600.
    c.modified = {5, -3600, 5'000'000'000, false};
    c.accessed = {1, 42, 7, true};
    c.scriptText = QStringLiteral("newName = name + '_' + counter;");
    // The second pair's source is given as the codes 61,62; reading the file back turns it into
    // the source text ab.
    c.translations = {{"a", "b", {}, {}, false}, {"61,62", "x=y", {}, {}, false}};
    s.selections = {"*.jpg", true, true, false, false, true, true, "1", "2", "3", "4", "name.length > 3"};
    return s;
}

class FavouritesFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(FavouritesFileTest, EveryKeyIsWrittenUnderItsNameAndReadBack)
{
    ASSERT_TRUE(WriteFavouritesFile(path("a.qmk"), ChangedSetup()));
    CINIFile ini;
    ini.SetPath(path("a.qmk"));
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"General", "Path", "/home/u/照片"},
        {"Regular Expressions", "Match", "(\\d+)"},
        {"Regular Expressions", "Replace", "x$1"},
        {"Regular Expressions", "Include Extension", "1"},
        {"Regular Expressions", "Simple", "1"},
        {"Regular Expressions", "v2", "1"},
        {"Filename", "Mode", "2"},
        {"Filename", "Fixed", "fixed"},
        {"Replacements", "Replace", "\\last\\a|b"},
        {"Replacements", "With", "c|d"},
        {"Replacements", "Match Case", "1"},
        {"Replacements", "First Only", "1"},
        {"Case", "Change", "3"},
        {"Case", "Exceptions", "of:the"},
        {"Removals", "First N", "1"},
        {"Removals", "Last N", "2"},
        {"Removals", "From", "3"},
        {"Removals", "To", "4"},
        {"Removals", "Chars", "#"},
        {"Removals", "Words", "draft copy"},
        {"Removals", "All Digits", "1"},
        {"Removals", "All Chars", "1"},
        {"Removals", "All Symbols", "1"},
        {"Removals", "All High", "1"},
        {"Removals", "Trim", "1"},
        {"Removals", "Double Space", "1"},
        {"Removals", "Accents", "1"},
        {"Removals", "Crop Mode", "2"},
        {"Removals", "Crop Marker", "(*)"},
        {"Removals", "Lead Dots", "3"},
        {"MoveCopy", "Source", "4"},
        {"MoveCopy", "Number", "5"},
        {"MoveCopy", "Target", "3"},
        {"MoveCopy", "Target Pos", "6"},
        {"MoveCopy", "Separator", "-"},
        {"Additions", "Prefix", "pre_"},
        {"Additions", "Text", "mid"},
        {"Additions", "Text Pos", "-2"},
        {"Additions", "Suffix", "_suf"},
        {"Additions", "WordSpace", "1"},
        {"Auto Date", "Mode", "2"},
        {"Auto Date", "Type", "11"},
        {"Auto Date", "Format", "9"},
        {"Auto Date", "Separator", "_"},
        {"Auto Date", "Segments", "."},
        {"Auto Date", "Custom", "%Y%m%d"},
        {"Auto Date", "Century", "1"},
        {"Auto Date", "Offset", "-5"},
        {"Folder Name", "Mode", "1"},
        {"Folder Name", "Separator", "+"},
        {"Folder Name", "Levels", "2"},
        {"Auto-Number", "Mode", "4"},
        {"Auto-Number", "Start", "10"},
        {"Auto-Number", "Insert", "3"},
        {"Auto-Number", "Increment", "5"},
        {"Auto-Number", "Pad", "4"},
        {"Auto-Number", "Break", "7"},
        {"Auto-Number", "Separator", "#:"},
        {"Auto-Number", "Type", "14"},
        {"Auto-Number", "Numerals", "2"},
        {"Auto-Number", "Break Folder", "1"},
        {"Extension", "Mode", "4"},
        {"Extension", "Fixed", "jpeg"},
        {"Selections", "Filter", "*.jpg"},
        {"Selections", "Filter Match Case", "1"},
        {"Selections", "Filter Use Regex", "1"},
        {"Selections", "Files", "0"},
        {"Selections", "Folders", "0"},
        {"Selections", "Subfolders", "1"},
        {"Selections", "Hidden", "1"},
        {"Selections", "Min Name Length", "1"},
        {"Selections", "Min Path Length", "2"},
        {"Selections", "Max Name Length", "3"},
        {"Selections", "Max Path Length", "4"},
        {"Selections", "Condition", "name.length > 3"},
        {"New Location", "Path", "/mnt/target/"},
        {"New Location", "Copy Not Move", "0"},
        {"Criteria", "RegEx", "0"},
        {"Criteria", "File", "0"},
        {"Criteria", "Replace", "0"},
        {"Criteria", "Case", "0"},
        {"Criteria", "Removals", "0"},
        {"Criteria", "MoveCopy", "0"},
        {"Criteria", "Additions", "0"},
        {"Criteria", "AutoDate", "0"},
        {"Criteria", "Folder", "0"},
        {"Criteria", "AutoNumber", "0"},
        {"Criteria", "Extension", "0"},
        {"Criteria", "Change Timestamps", "1"},
        {"Preferences", "Change Created Timestamp", "4"},
        {"Preferences", "Change Modified Timestamp", "5"},
        {"Preferences", "Change Accessed Timestamp", "1"},
        {"Preferences", "Created Timestamp", "1700000000"},
        {"Preferences", "Modified Timestamp", "18446744073709548016"},
        {"Preferences", "Accessed Timestamp", "42"},
        {"Preferences", "Created Timestamp Delta", "86400"},
        {"Preferences", "Modified Timestamp Delta", "5000000000"},
        {"Preferences", "Accessed Timestamp Delta", "7"},
        {"Preferences", "Created Timestamp Delta Negative", "1"},
        {"Preferences", "Modified Timestamp Delta Negative", "0"},
        {"Preferences", "Accessed Timestamp Delta Negative", "1"},
        {"Criteria", "Change Attributes", "1"},
        {"Preferences", "更改属性", "2213"},
        {"Criteria", "Javascript Renaming", "1"},
        {"Criteria", "Character Translation", "1"},
        {"Character Translation", "Pair 1", "a=b"},
        {"Character Translation", "Pair 2", "61,62=x=y"},
    };
    // The <missing> fallback shows up in the failure message when a key was not written.
    for (const auto& [section, key, value] : expected)
        EXPECT_EQ(ini.GetString(section, key, "<missing>"), QString::fromUtf8(value)) << section << "/" << key;

    // Reading back loses nothing: the set-up read and written again gives the same file.
    const FavouriteSetup read = ReadFavouritesFile(path("a.qmk"));
    ASSERT_TRUE(WriteFavouritesFile(path("b.qmk"), read));
    EXPECT_EQ(ReadFileBytes(path("b.qmk")), ReadFileBytes(path("a.qmk")));
    // The fixed time comes back negative, and pair 2's target keeps everything after its first
    // '='.
    EXPECT_EQ(read.criteria.modified.fixedTime, -3600);
    EXPECT_EQ(read.criteria.translations.size(), 2);
    EXPECT_EQ(read.criteria.translations[1].targetCodes, QStringLiteral("x=y"));
    EXPECT_EQ(read.criteria.translations[1].sourceText, QStringLiteral("ab"));
    EXPECT_TRUE(read.criteria.translations[0].valid);
    EXPECT_EQ(read.criteria.translations[0].targetText, QStringLiteral("b"));
}

TEST_F(FavouritesFileTest, MissingFileGivesTheDefaults)
{
    // An empty path, a missing file and a folder all load as defaults, for example a filter of *,
    // files and folders on, copy rather than move, number type 8 and every panel enabled.
    for (const QString& missing : {QString(), path("none.qmk"), m_dir.path()}) {
        const FavouriteSetup setup = ReadFavouritesFile(missing);
        EXPECT_TRUE(setup.storedFolder.isEmpty());
        EXPECT_EQ(setup.selections.filter, QStringLiteral("*"));
        EXPECT_TRUE(setup.selections.files && setup.selections.folders);
        EXPECT_TRUE(setup.criteria.newLocation.copyNotMove);
        EXPECT_EQ(setup.criteria.numbering.numberType, 8);
        EXPECT_EQ(setup.criteria.remove.firstCount, QStringLiteral("0"));
        EXPECT_EQ(setup.criteria.numbering.start, QStringLiteral("1"));
        EXPECT_TRUE(setup.criteria.regex.enabled && setup.criteria.extension.enabled);
        EXPECT_TRUE(setup.criteria.scriptText.isEmpty());
        EXPECT_TRUE(setup.criteria.translations.isEmpty());
    }
}

TEST_F(FavouritesFileTest, FileWithoutCriteriaEnablesEveryPanelAndClearsSpecial)
{
    // An older file with only a Filename section: with no Criteria section, every panel loads
    // enabled and every special option off.
    WriteBytes(path("old.qmk"), "[Filename]\nMode=1\n");
    const FavouriteSetup setup = ReadFavouritesFile(path("old.qmk"));
    const RenameCriteria& c = setup.criteria;
    EXPECT_EQ(c.name.mode, 1);
    EXPECT_TRUE(c.regex.enabled && c.name.enabled && c.replace.enabled && c.caseChange.enabled && c.remove.enabled
                && c.moveCopy.enabled && c.add.enabled && c.autoDate.enabled && c.folderName.enabled
                && c.numbering.enabled && c.extension.enabled);
    EXPECT_FALSE(c.special.applyAttributes || c.special.applyTimestamps || c.special.applyTranslations
                 || c.special.runScript);
}

TEST_F(FavouritesFileTest, ChineseScriptAcrossPiecesRoundTrips)
{
    // 3-byte characters after one ASCII byte: the 675-byte piece boundary falls inside a character.
    QString script = QStringLiteral("x");
    // One ASCII byte plus 15 bytes per loop: 200 rounds give 3001 bytes, so five pieces of 675
    // bytes are needed, the last holding 301, and Code6 stays empty.
    while (WideToUtf8(script).size() < 3000)
        script += QStringLiteral("重命名文件");
    FavouriteSetup setup;
    setup.criteria.scriptText = script;
    ASSERT_TRUE(WriteFavouritesFile(path("s.qmk"), setup));

    CINIFile ini;
    ini.SetPath(path("s.qmk"));
    // 675 bytes encode to exactly 900 Base64 characters.
    EXPECT_EQ(ini.GetStringOrEmpty("JavaScript", "Code1").size(), 900);
    EXPECT_FALSE(ini.GetStringOrEmpty("JavaScript", "Code5").isEmpty());
    EXPECT_TRUE(ini.GetStringOrEmpty("JavaScript", "Code6").isEmpty());
    // The script is stored only as Base64, so its text never appears in the file as written.
    EXPECT_FALSE(QString::fromUtf8(ReadFileBytes(path("s.qmk"))).contains(QStringLiteral("重命名")));
    EXPECT_EQ(ReadFavouritesFile(path("s.qmk")).criteria.scriptText, script);
}

TEST_F(FavouritesFileTest, ShorterScriptOverLongerLoadsOnlyTheShorter)
{
    FavouriteSetup setup;
    // 3000 ASCII bytes take five pieces.
    setup.criteria.scriptText = QString(3000, u'a');
    ASSERT_TRUE(WriteFavouritesFile(path("s.qmk"), setup));
    setup.criteria.scriptText = QStringLiteral("newName = 'b';");
    ASSERT_TRUE(WriteFavouritesFile(path("s.qmk"), setup));
    CINIFile ini;
    ini.SetPath(path("s.qmk"));
    // The one-piece script leaves Code2 empty but the old Code3 and later in place; only the short
    // script loads, so reading stops at the first empty piece.
    EXPECT_TRUE(ini.GetStringOrEmpty("JavaScript", "Code2").isEmpty());
    EXPECT_FALSE(ini.GetStringOrEmpty("JavaScript", "Code3").isEmpty());
    EXPECT_EQ(ReadFavouritesFile(path("s.qmk")).criteria.scriptText, QStringLiteral("newName = 'b';"));

    setup.criteria.scriptText.clear();
    ASSERT_TRUE(WriteFavouritesFile(path("s.qmk"), setup));
    EXPECT_TRUE(ReadFavouritesFile(path("s.qmk")).criteria.scriptText.isEmpty());
}

TEST_F(FavouritesFileTest, Utf16FileFromWindowsLoads)
{
    const QString text = QStringLiteral(
        "[Filename]\r\nMode=2\r\nFixed=\"新名字\"\r\n[JavaScript]\r\nCode1=\"bmV3TmFtZSA9ICfkuK0nOw==\"\r\n"
        "[Criteria]\r\nCharacter Translation=1\r\n[Character Translation]\r\nPair 1=\"a=b=c\"\r\nPair 2=\"novalue\"\r\n"
        "Pair 4=\"e4=ae\"\r\n[Preferences]\r\n更改属性=5\r\n");
    // A little-endian byte order mark followed by the text's UTF-16 code units as they lie in
    // memory.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteBytes(path("win.qmk"), bytes);

    const FavouriteSetup setup = ReadFavouritesFile(path("win.qmk"));
    EXPECT_EQ(setup.criteria.name.mode, 2);
    EXPECT_EQ(setup.criteria.name.fixedName, QStringLiteral("新名字"));
    EXPECT_EQ(setup.criteria.scriptText, QStringLiteral("newName = '中';"));
    EXPECT_EQ(setup.criteria.attributeChanges, 5u);
    // Pair 1 splits at its first '='; Pair 2 has no '=' and is dropped; Pair 3 is absent, yet Pair
    // 4 is still read.
    ASSERT_EQ(setup.criteria.translations.size(), 2);
    EXPECT_EQ(setup.criteria.translations[0].sourceCodes, QStringLiteral("a"));
    EXPECT_EQ(setup.criteria.translations[0].targetCodes, QStringLiteral("b=c"));
    EXPECT_EQ(setup.criteria.translations[1].sourceCodes, QStringLiteral("e4"));

    // Saving over it keeps its encoding, so Windows reads it back.
    ASSERT_TRUE(WriteFavouritesFile(path("win.qmk"), setup));
    // Writing over the file keeps its byte order mark.
    EXPECT_TRUE(ReadFileBytes(path("win.qmk")).startsWith("\xFF\xFE"));
    EXPECT_EQ(ReadFavouritesFile(path("win.qmk")).criteria.scriptText, QStringLiteral("newName = '中';"));
}

TEST_F(FavouritesFileTest, LegacyChineseFileFromWindowsLoads)
{
    // "新名" in code page 936; not valid UTF-8.
    WriteBytes(path("gbk.qmk"), "[Filename]\r\nFixed=\"\xD0\xC2\xC3\xFB\"\r\n[Case]\r\nChange=4\r\n");
    const FavouriteSetup setup = ReadFavouritesFile(path("gbk.qmk"));
    // The fixed name comes back as Chinese text, and the Case section after it still loads.
    EXPECT_EQ(setup.criteria.name.fixedName, QStringLiteral("新名"));
    EXPECT_EQ(setup.criteria.caseChange.mode, 4);
}

TEST_F(FavouritesFileTest, HostileContentLoadsWithoutHarm)
{
    // The junk holds a script piece that is not Base64, a huge panel flag, a negative number type,
    // a 200,000-character value, a key line without '=', raw control and high bytes, and then
    // every byte value.
    QByteArray junk = "[JavaScript]\nCode1=\"!!!not base64\"\nCode2=\"Zm9v\"\n[Criteria]\nRegEx=99999999999999\n"
                      "[Auto-Number]\nType=-7\nStart=\""
                      + QByteArray(200'000, 'x') + "\"\n[General]\nPath\n\x01\x02\xFF\n";
    for (int i = 0; i < 256; ++i)
        junk.append(char(i));
    WriteBytes(path("junk.qmk"), junk);
    const FavouriteSetup setup = ReadFavouritesFile(path("junk.qmk"));
    // The bad first piece adds nothing, and the second piece still decodes.
    EXPECT_EQ(setup.criteria.scriptText, QStringLiteral("foo"));  // decoded, never run
    EXPECT_TRUE(setup.criteria.regex.enabled);
    // Values are taken as they stand: the number type is not range-checked and the long start is
    // not cut.
    EXPECT_EQ(setup.criteria.numbering.numberType, -7);
    EXPECT_EQ(setup.criteria.numbering.start.size(), 200'000);

    QByteArray garbage;
    for (int i = 0; i < 70'000; ++i)
        garbage.append(char((i * 7919) % 251));
    WriteBytes(path("garbage.qmk"), garbage);
    ReadFavouritesFile(path("garbage.qmk"));
}

TEST_F(FavouritesFileTest, FailedWriteIsReportedAndOtherKeysSurvive)
{
    WriteBytes(path("blocker"), "x");
    // A path under a plain file and an empty path both give false.
    EXPECT_FALSE(WriteFavouritesFile(path("blocker/a.qmk"), FavouriteSetup()));
    EXPECT_FALSE(WriteFavouritesFile(QString(), FavouriteSetup()));

    WriteBytes(path("kept.qmk"), "; note\n[Extra]\nKey=Value\n");
    // Saving over a file keeps its comment and unknown section at the top and adds the program's
    // own sections after them.
    ASSERT_TRUE(WriteFavouritesFile(path("kept.qmk"), FavouriteSetup()));
    const QByteArray text = ReadFileBytes(path("kept.qmk"));
    EXPECT_TRUE(text.startsWith("; note\n[Extra]\nKey=Value\n"));
    EXPECT_TRUE(text.contains("[General]"));
}

// Favourites files from elsewhere, saved over: what the save did not change stays as it was, and a file
// without write permission bits is left alone, also for root.
TEST(FavouritesFileForeign, SavingOverKeepsOrRefuses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("windows.qmk");
    // Code page 936, CR line ends, a line this program does not know: "D:\图片".
    const QByteArray foreign = "[General]\rPath=\"D:\\\xCD\xBC\xC6\xAC\"\r[Unknown]\rkept=\"\xCD\xBC\"\r";
    WriteBytes(path, foreign);
    FavouriteSetup setup = ReadFavouritesFile(path);
    EXPECT_EQ(setup.storedFolder, QStringLiteral("D:\\图片"));
    setup.storedFolder = QStringLiteral("E:\\图片");
    ASSERT_TRUE(WriteFavouritesFile(path, setup));
    const QByteArray saved = ReadFileBytes(path);
    // Only the changed Path value differs; it is written back in code page 936, with the CR line
    // ends and the unknown section as they were.
    EXPECT_TRUE(saved.startsWith("[General]\rPath=\"E:\\\xCD\xBC\xC6\xAC\"\r")) << saved.left(40).toStdString();
    EXPECT_TRUE(saved.contains("\r[Unknown]\rkept=\"\xCD\xBC\"\r"));
    EXPECT_EQ(ReadFavouritesFile(path).storedFolder, QStringLiteral("E:\\图片"));

    // Read-only for everyone: the save must fail and leave both the bytes and the permissions
    // alone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_FALSE(WriteFavouritesFile(path, FavouriteSetup()));
    EXPECT_EQ(ReadFileBytes(path), saved);
    // The User flags are masked out, so only the owner, group and other bits are compared.
    const QFileDevice::Permissions ofTheCaller = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    EXPECT_EQ(QFile::permissions(path) & ~ofTheCaller,
              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}
