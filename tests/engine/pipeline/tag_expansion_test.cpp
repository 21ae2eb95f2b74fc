/*
 * Tests how add texts are expanded. They can hold "<...>" groups with "(key)" tags read from EXIF,
 * file properties or the digest cache, "%x" placeholders taken from the row's stored extras, and
 * the "<clip>" and "<removed>" groups. The fixture lists one photo.jpg row in a temporary folder
 * and gives a FakeTagValues source whose read counts show that each source is read once per text.
 * ExpandAddText is the add stage's entry point, and ExpandItemTemplate takes its own switches. In
 * add texts, characters such as ":", "/", "<" and ">" from values come out as "-".
 */
#include "engine/tag_expansion.h"
#include "platform/name_bytes.h"
#include "tests/engine/pipeline/pipeline_test_support.h"
#include "tests/engine/pipeline/tag_test_support.h"
#include "tests/metadata/exif_fixtures.h"
#include "tests/metadata/id3_fixtures.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TagExpansion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ListItemData& row = AddTagRow(list, folder.path(), "photo.jpg");
        row.size = 2048;
        ListItemExtras& extras = row.Extras();
        extras.aperture = "f/5.6";
        // The stored comment itself looks like tags, so a test can show that values are never
        // expanded a second time.
        extras.exifComment = "%f <clip> <(hash:sha256)>";
        extras.focalLength = "50 mm";
        extras.cameraMake = "Canon";
        extras.id3Artist = "AC/DC";
        extras.track = 7;
        list.SetSizeDisplayMode(SizeInBytes);
        // These EXIF values differ from the stored extras (f/2.8 against f/5.6), so tags and
        // placeholders can be told apart in the results.
        values.exif = {
            {"exif:DateTimeOriginal", "2021:07:04 10:11:12"}, {"exif:Make", "Canon"}, {"exif:FNumber", "f/2.8"}};
        context.list = &list;
        context.values = &values;
        context.extractExif = true;
        context.extractId3 = true;
        context.extractFileProperties = true;
    }

    QString Add(const QString& text, const QString& removed = QString())
    {
        return ExpandAddText(context, text, 0, removed);
    }

    QTemporaryDir folder;
    CShellListModel list;
    FakeTagValues values;
    TagContext context;
};

TEST_F(TagExpansion, GroupsOfTheAddTexts)
{
    // A group gives nothing when any of its tags has no value, when it holds no tag, or when the
    // key's case differs (only the "exif:" prefix ignores case). "#" keeps digits only. An
    // unclosed group and stray brackets stay as written. An empty "<>" leaves it and the groups
    // after it as written.
    const std::pair<const char*, const char*> cases[] = {
        {"<Taken (exif:DateTimeOriginal) >", "Taken 2021-07-04 10-11-12 "},
        {"<Taken (exif:DateTaken) >", ""},
        {"a<(EXIF:Make)>b", "aCanonb"},
        {"<(exif:make)>", ""},
        {"<(#exif:FNumber)>", "28"},
        {"<abc>", ""},
        {"<(exif:Make) and (exif:Model)>", ""},
        {"<(exif:Make) and (exif:Make)>", "Canon and Canon"},
        {"a<(exif:Make)", "a<(exif:Make)"},
        {"<(exif:Make)><><(exif:Make)>", "Canon<><(exif:Make)>"},
        {"<()(exif:Make)>", ""},
        {"<(#)>", ""},
        {"x<clip>y", "xy"},
        {"x<removed>y", "xy"},
        {"x>y<", "x>y<"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Add(text), QString::fromUtf8(expected)) << text;
}

TEST_F(TagExpansion, NumberForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"f/2.8", "28"}, {"12 34", "12"}, {"none", "0"}, {"  7x", "7"}, {"-5", "5"}, {"99999999999", "2147483647"}};
    for (const auto& [value, expected] : cases) {
        values.exif["exif:FNumber"] = value;
        EXPECT_EQ(Add("<(#exif:FNumber)>"), QString::fromUtf8(expected)) << value;
    }
}

TEST_F(TagExpansion, DateFormUsesTheAutoDateLayout)
{
    // Layout 8 with a "." separator and the century gives "2021.07.04.10.11.12"; an offset of
    // "-24" moves it back one day.
    context.autoDate.layout = 8;
    context.autoDate.dateSeparator = ".";
    context.autoDate.century = true;
    EXPECT_EQ(Add("<($exif:DateTimeOriginal)>"), "2021.07.04.10.11.12");
    context.autoDate.offsetHours = "-24";
    EXPECT_EQ(Add("<($exif:DateTimeOriginal)>"), "2021.07.03.10.11.12");
    values.exif["exif:DateTimeOriginal"] = "2021";  // too short for the "/" and no date: left as read
    EXPECT_EQ(Add("<($exif:DateTimeOriginal)>"), "2021");
    // The -24 hour offset set above still applies, so 29 February becomes the 28th; dates written
    // with "/" or "-" are both read.
    values.propertiesByName["System.DateModified"] = "2020/02/29 23:59:58";
    EXPECT_EQ(Add("<($System.DateModified)>"), "2020.02.28.23.59.58");
    values.propertiesByName["System.DateCreated"] = "2019-05-06 07:08:09";
    EXPECT_EQ(Add("<($System.DateCreated)>"), "2019.05.05.07.08.09");
}

TEST_F(TagExpansion, Placeholders)
{
    // %a is the stored aperture, its "/" turned into "-".
    EXPECT_EQ(Add("x%ay"), "xf-5.6y");
    const QString size = list.GetItemSizeText(0);
    ASSERT_FALSE(size.isEmpty());
    // %r is the artist "AC/DC" made "AC-DC", %k the track padded to "07", %t empty, and %z the
    // listed size text.
    EXPECT_EQ(Add("%r-%k-%t-%z"), "AC-DC-07--" + size);
    // Placeholders without a value give nothing, and a lone trailing "%" stays.
    EXPECT_EQ(Add("%ma%mo%xb%"), "Canon%");
    // With every source switched off the metadata placeholders go empty, but %z still gives the
    // size.
    context.extractExif = false;
    context.extractId3 = false;
    context.extractFileProperties = false;
    EXPECT_EQ(Add("x%ay %r%k %z"), "xy  " + size);
}

TEST_F(TagExpansion, ValuesAreNeverExpandedAgain)
{
    // Both the clipboard and the EXIF value hold tag syntax; the results show that syntax kept as
    // text.
    context.clipboardText = "%a<(exif:Make)>";
    values.exif["exif:Make"] = "(exif:Make)<clip>";
    EXPECT_EQ(Add("%c"), "%f -clip- -(hash-sha256)-");
    EXPECT_EQ(Add("<clip>|<(exif:Make)>"), "%a<(exif:Make)>|(exif-Make)-clip-");
    EXPECT_EQ(Add("<removed>"), "");
    // The removed text is put in as given, even when it looks like a placeholder and a group.
    EXPECT_EQ(Add("<removed>", "%a<clip>"), "%a<clip>");
}

TEST_F(TagExpansion, PropertiesByNameThenLabelReadOncePerText)
{
    // A key is looked up by property name before display label: "标题" comes from the name map, and
    // "作者" only from the label map.
    values.propertiesByName = {{"System.Title", "Sunset: day/night"}, {"标题", "by name"}};
    values.propertiesByLabel = {{"标题", "by label"}, {"作者", "Ann"}};
    EXPECT_EQ(Add("<(System.Title)> <(标题)> <(作者)> <(exif:Make)> <(exif:Make)>"),
              "Sunset- day-night by name Ann Canon Canon");
    EXPECT_EQ(values.propertyReads, 1);
    EXPECT_EQ(values.exifReads, 1);
    EXPECT_EQ(values.pathsAsked.value(0), folder.path() + "/photo.jpg");

    // Unreadable sources give empty groups, and the next text reads both again, taking the counts
    // to 2.
    values.propertiesReadable = false;
    values.exifReadable = false;
    EXPECT_EQ(Add("<(System.Title)>|<(exif:Make)>"), "|");
    EXPECT_EQ(values.propertyReads, 2);
    EXPECT_EQ(values.exifReads, 2);
}

TEST_F(TagExpansion, SwitchesOffMeanNoValues)
{
    values.propertiesByName = {{"System.Title", "t"}};
    const QString text = "<(System.Title)>|<(exif:Make)>";
    EXPECT_EQ(ExpandItemTemplate(context, text, 0, true, true, true), "t|Canon");
    // With the first two switches off neither source is read, so both counts stay at 1.
    EXPECT_EQ(ExpandItemTemplate(context, text, 0, false, false, true), "|");
    EXPECT_EQ(values.propertyReads, 1);
    EXPECT_EQ(values.exifReads, 1);
}

TEST_F(TagExpansion, CustomColumnKeepsInvalidCharacters)
{
    // This form keeps the raw ":" of the date and leaves "%a" as text, while "<clip>" still gives
    // nothing.
    EXPECT_EQ(ExpandItemTemplate(context, "<(exif:DateTimeOriginal)> %a <clip>", 0, false, true, false),
              "2021:07:04 10:11:12 %a ");
}

TEST_F(TagExpansion, DigestsFromTheDigestCache)
{
    // Without a value source the digests come from the list's digest cache, which reads the real
    // file holding "abc".
    context.values = nullptr;
    QFile file(folder.filePath("photo.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    EXPECT_EQ(Add("<md5 (HASH:MD5)>"), "md5 900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Add("<(hash:crc32)>"), "352441c2");
    EXPECT_EQ(Add("<(hash:nope)>x"), "x");
    // Row 5 does not exist, so the template gives nothing.
    EXPECT_EQ(ExpandItemTemplate(context, "<(hash:md5)>", 5, true, true, true), "");
}

// The readers find files whose folder and names are no UTF-8, through the rows' own reading of them.
class ByteNameTags : public FileOpsTest { };

TEST_F(ByteNameTags, MetadataOfFilesWithLatin1Names)
{
    // The folder and file names contain Latin-1 bytes that are not valid UTF-8.
    makeFolder("d\xe9j\xe0");
    writeFile("d\xe9j\xe0/caf\xe9.jpg", CameraJpeg("Korvath"));
    // The ID3v1 block is put after 300 zero bytes, at the end of the file.
    writeFile("d\xe9j\xe0/caf\xe9.mp3", QByteArray(300, '\0') + Id3v1Block("Title", "Artist", "", "", "", 0, 1));
    writeFile("d\xe9j\xe0/caf\xe9.txt", "abc");
    CShellListModel list;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (const QByteArray name : {"caf\xe9.jpg", "caf\xe9.mp3", "caf\xe9.txt"}) {
        rows.push_back(std::make_unique<ListItemData>());
        // Each row gets its folder as a native path and its name both as text and as the raw
        // bytes.
        rows.back()->SetFolder(NativePathToPidl(path("d\xe9j\xe0")), NameText(path("d\xe9j\xe0")));
        rows.back()->SetName(NameText(name), name);
    }
    list.AppendRows(std::move(rows));
    TagContext context;
    context.list = &list;
    context.extractExif = true;
    context.extractId3 = true;
    context.extractFileProperties = true;
    // The same make is found through the EXIF key and through the property name.
    EXPECT_EQ(ExpandAddText(context, "<(exif:Make)>|<(System.Photo.CameraManufacturer)>", 0, {}), "Korvath|Korvath");
    EXPECT_EQ(ExpandAddText(context, "<(System.Music.Artist)>", 1, {}), "Artist");
    EXPECT_EQ(ExpandAddText(context, "<(hash:md5)>", 2, {}), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(TagExpansion, NoListNoRowValues)
{
    // Without a list the row placeholders give nothing, while tags are still read, with an empty
    // path.
    context.list = nullptr;
    EXPECT_EQ(Add("a%a%zb<(exif:Make)>"), "abCanon");
    EXPECT_TRUE(values.pathsAsked.value(0).isEmpty());
}

TEST_F(TagExpansion, HostileTextsEndQuickly)
{
    // The first group runs to the first ">": its one key is unknown, so only the closing rest stays.
    const QString brackets = QString("<(").repeated(20000) + QString(")>").repeated(20000);
    EXPECT_TRUE(Add(brackets) == QString(")>").repeated(19999));
    // Traced: 100002 "%" then "a"; every "%" not followed by a known letter stays, the last "%a"
    // gives "f-5.6", and the unclosed "<" stays.
    const QString percents = QString("%").repeated(100000) + "%%a<";
    EXPECT_TRUE(Add(percents) == QString("%").repeated(100001) + "f-5.6<");
    const QString groups = QString("<(exif:Make)>").repeated(20000);
    EXPECT_TRUE(Add(groups) == QString("Canon").repeated(20000));
    // 20000 groups cost one EXIF read, because the values are read once per text.
    EXPECT_EQ(values.exifReads, 1);
}

TEST(AddStageTags, ExpandedForTheJobsRowWithTheRemovedText)
{
    QTemporaryDir folder;
    CShellListModel list;
    AddTagRow(list, folder.path(), "a.jpg");
    AddTagRow(list, folder.path(), "b.jpg").Extras().cameraMake = "Nikon";
    FakeTagValues values;
    RenameCriteria criteria;
    // Traced: removing the last character of "bxy" leaves "bx", the removed "y" is inserted at -1,
    // before the last character, giving "byx", then the prefix "%ma_" gives "Nikon_" from row 1
    // and the suffix "<clip>" gives "!".
    criteria.remove.lastCount = "1";
    criteria.add.prefix = "%ma_";
    criteria.add.insert = "<removed>";
    criteria.add.insertPosition = "-1";
    criteria.add.suffix = "<clip>";
    NewNameJob job;
    job.list = &list;
    job.tagValues = &values;
    job.extractExif = true;
    job.clipboardText = "!";
    job.row = 1;
    job.name = "bxy.jpg";
    EXPECT_EQ(PrepareAndCompute(criteria, job), "Nikon_byx!.jpg");
}

}  // namespace
