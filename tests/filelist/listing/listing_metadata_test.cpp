/*
 * Lists a temporary folder with EXIF and ID3 extraction on or off and checks the metadata each row
 * reports. ExifTiff builds a TIFF body that a test either wraps in a JPEG section or writes as it
 * is. Local turns a day at 10:00 local time into epoch seconds, to compare with the parsed EXIF
 * strings. RowOf finds a row by name, since these tests do not assert the listing's order.
 */
#include "listing_test_support.h"

#include "tests/metadata/exif_fixtures.h"

#include <QDateTime>

namespace {

class MetadataTest : public ListingTest {
protected:
    // Matches the 10:00:00 in the EXIF strings; main sets TZ to UTC, so local time here is UTC.
    static qint64 Local(int year, int month, int day)
    {
        return QDateTime(QDate(year, month, day), QTime(10, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
    }

    // IFD0 with DateTime, and an Exif directory with DateTimeOriginal when asked for.
    static QByteArray ExifTiff(bool withOriginal)
    {
        TiffBuilder tiff(true);
        const int ifd0 = tiff.AddDirectory();
        tiff.AddAscii(ifd0, 272, "QM-1");
        tiff.AddAscii(ifd0, 306, "2021:03:04 10:00:00");
        if (withOriginal) {
            const int exif = tiff.AddDirectory();
            tiff.AddLink(ifd0, 34665, {exif});
            tiff.AddAscii(exif, 36867, "2020:01:02 10:00:00");
        }
        return tiff.Build();
    }

    int RowOf(const QString& name) const
    {
        for (int row = 0; row < m_list.GetRowCount(); ++row) {
            if (m_list.GetItemName(row) == name)
                return row;
        }
        // Gives -1 when the name is absent; callers assert a non-negative row before using it.
        return -1;
    }

    FilterSettings Extracting() const
    {
        FilterSettings settings;
        settings.extractExif = true;
        settings.extractId3 = true;
        return settings;
    }
};

TEST_F(MetadataTest, TakenDateIsTheCaptureDateOfAJpegAndTheLatestOfATiff)
{
    MakeFile("original.jpg", JpegWithSections({ExifApp1(ExifTiff(true))}));
    // Same EXIF but without the original date: the row keeps the IFD0 date yet gets no taken time.
    MakeFile("edited.JPEG", JpegWithSections({ExifApp1(ExifTiff(false))}));
    // A bare TIFF body under a non-JPEG extension; its taken time comes from the IFD0 date.
    MakeFile("raw.NEF", ExifTiff(false));
    ListRoot(Extracting());

    const int original = RowOf("original.jpg");
    ASSERT_GE(original, 0);
    EXPECT_EQ(m_list.GetItemExifOriginal(original), Local(2020, 1, 2));
    EXPECT_EQ(m_list.GetItemTimeTaken(original), Local(2020, 1, 2));
    EXPECT_EQ(m_list.GetItemCameraModel(original), QStringLiteral("QM-1"));

    const int edited = RowOf("edited.JPEG");
    ASSERT_GE(edited, 0);
    EXPECT_EQ(m_list.GetItemExifDateTime(edited), Local(2021, 3, 4));
    EXPECT_EQ(m_list.GetItemTimeTaken(edited), 0);

    const int raw = RowOf("raw.NEF");
    ASSERT_GE(raw, 0);
    EXPECT_EQ(m_list.GetItemTimeTaken(raw), Local(2021, 3, 4));
}

TEST_F(MetadataTest, Id3ValuesOfAnMp3)
{
    // Pads each text with zero bytes to its fixed field width.
    const auto field = [](const QByteArray& text, int size) { return text + QByteArray(size - text.size(), '\0'); };
    // An ID3v1.1 tag of 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 = 128 bytes: a zero byte, then track
    // 7, then the genre.
    const QByteArray tag = "TAG" + field("Title", 30) + field("Artist", 30) + field("Album", 30) + field("2001", 4)
                           + field("", 28) + QByteArray(1, '\0') + QByteArray(1, '\x07') + QByteArray(1, '\0');
    // Filler comes first, so the tag is the file's last 128 bytes.
    MakeFile("song.Mp3", QByteArray(200, 'x') + tag);
    ListRoot(Extracting());
    ASSERT_EQ(m_list.GetRowCount(), 1);
    EXPECT_EQ(m_list.GetItemId3Title(0), QStringLiteral("Title"));
    EXPECT_EQ(m_list.GetItemId3Artist(0), QStringLiteral("Artist"));
    EXPECT_EQ(m_list.GetItemId3Album(0), QStringLiteral("Album"));
    EXPECT_EQ(m_list.GetItemTrack(0), 7);
}

TEST_F(MetadataTest, NothingIsReadWithExtractionOff)
{
    MakeFile("original.jpg", JpegWithSections({ExifApp1(ExifTiff(true))}));
    ListRoot(FilterSettings());
    ASSERT_EQ(m_list.GetRowCount(), 1);
    EXPECT_EQ(m_list.GetItemTimeTaken(0), 0);
    // The cell shows a fixed prompt in place of an empty time.
    EXPECT_EQ(m_list.GetCellText(0, ColTimeTaken), QStringLiteral("设置菜单选项提取 EXIF 数据"));
}

}  // namespace
