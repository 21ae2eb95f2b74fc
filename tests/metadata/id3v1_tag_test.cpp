/*
 * Tests the ID3 version 1 reader on blocks that Id3v1Block builds at the end of filler files. It
 * covers field decoding for versions 1.0 and 1.1, files with no tag or shorter than 128 bytes,
 * paths that are missing or not regular files, and text in UTF-8 or the legacy code page. One
 * reader object is reused across reads, which also shows that each read clears the fields left by
 * the one before.
 */
#include "metadata/id3/id3v1_tag.h"

#include "metadata/text/legacy_text.h"

#include "id3_fixtures.h"
#include "test_files.h"

#include <gtest/gtest.h>

namespace {

class Id3v1TagTest : public ::testing::Test {
protected:
    // Runs after every test, so a code page chosen by one test is not left set for later ones.
    void TearDown() override { SetLegacyCodePage(QByteArray()); }
    TestFolder folder;
    CID3v1Tag tag;
};

TEST_F(Id3v1TagTest, ReadsTheFieldsOfVersionOneAndOnePointOne)
{
    struct Case {
        const char* name;
        QByteArray block;
        int track;
        QString comment;
    };
    const QByteArray thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    // Track byte 200 comes back as -56 because the byte is read as signed: 200 - 256 = -56. In the
    // v1.0 case the nonzero byte 125 means there is no track number, and the comment stops at its
    // first zero byte.
    const Case cases[] = {
        {"v1.1 track 7", Id3v1Block("Song", "Band", "Record", "1999", "nice", '\0', 7), 7, "nice"},
        {"v1.1 track byte 200", Id3v1Block("Song", "Band", "Record", "1999", "", '\0', char(200)), -56, ""},
        {"v1.0: no track", Id3v1Block("Song", "Band", "Record", "1999", "ends in", 'x', 'y'), 0, "ends in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tag.Read(folder.Write("a.mp3", QByteArray(1000, '\x11') + c.block)));
        EXPECT_EQ(tag.GetTitle(), "Song");
        EXPECT_EQ(tag.GetArtist(), "Band");
        EXPECT_EQ(tag.GetAlbum(), "Record");
        EXPECT_EQ(tag.GetYear(), "1999");
        EXPECT_EQ(tag.GetComment(), c.comment);
        EXPECT_EQ(tag.GetTrack(), c.track);
        // 1000 filler bytes plus the 128-byte block.
        EXPECT_EQ(tag.GetFileLength(), 1128);
    }

    // Title and artist fill all 30 bytes of their fields, so the text ends at the field boundary,
    // not at a zero byte.
    ASSERT_TRUE(tag.Read(folder.Write("exact.mp3", Id3v1Block(thirty, thirty, "", "", "", 0, 1))));
    EXPECT_EQ(tag.GetTitle(), QString::fromLatin1(thirty)) << "a full field has no zero byte";
    EXPECT_EQ(tag.GetArtist(), QString::fromLatin1(thirty));
}

TEST_F(Id3v1TagTest, FilesWithoutTagOrTooShort)
{
    ASSERT_TRUE(tag.Read(folder.Write("tagged.mp3", Id3v1Block("Song", "Band", "", "", "", 0, 3))));
    // A file with no TAG block still reads as success and clears the fields left from the tagged
    // file.
    ASSERT_TRUE(tag.Read(folder.Write("plain.mp3", QByteArray(500, 'x'))));
    EXPECT_EQ(tag.GetTitle(), "");
    EXPECT_EQ(tag.GetArtist(), "");
    EXPECT_EQ(tag.GetTrack(), 0);

    // 127 bytes is one short of a full block, so Read fails and leaves no title.
    EXPECT_FALSE(tag.Read(folder.Write("short.mp3", Id3v1Block("Song", "", "", "", "", 0, 3).left(127))));
    EXPECT_EQ(tag.GetTitle(), "");
    EXPECT_FALSE(tag.Read(folder.Path("missing.mp3")));
    EXPECT_FALSE(tag.Read(folder.MakeFifo("pipe.mp3")));
    EXPECT_FALSE(tag.Read(folder.Path("")));
}

TEST_F(Id3v1TagTest, TextsInUtf8OrTheLegacyCodePage)
{
    const QString chinese = QString::fromUtf8("\xE6\x98\xA5\xE5\xA4\xA9");  // 春天
    SetLegacyCodePage("GBK");
    // The title is GBK bytes and the artist is UTF-8. Valid UTF-8 is kept as it is, and other
    // bytes are decoded with the legacy code page.
    ASSERT_TRUE(tag.Read(folder.Write("gbk.mp3", Id3v1Block("\xB4\xBA\xCC\xEC", chinese.toUtf8(), "", "", "", 0, 1))));
    EXPECT_EQ(tag.GetTitle(), chinese) << "GBK bytes";
    EXPECT_EQ(tag.GetArtist(), chinese) << "valid UTF-8 stays UTF-8";

    SetLegacyCodePage("WINDOWS-1252");
    // Under Windows-1252, byte 0xE9 becomes é and byte 0x80 becomes the euro sign.
    ASSERT_TRUE(tag.Read(folder.Write("latin.mp3", Id3v1Block("Caf\xE9 \x80", "", "", "", "", 0, 1))));
    EXPECT_EQ(tag.GetTitle(), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
}

}  // namespace
