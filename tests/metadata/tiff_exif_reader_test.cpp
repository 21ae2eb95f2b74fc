/*
 * Tests the TIFF EXIF reader on raw-like files built with TiffBuilder. It covers both byte orders
 * with a SubIFD, an Exif IFD and a chained second IFD, the APEX aperture and pre-1970 date
 * fallbacks, and reuse of one reader on non-TIFF, empty and never-opened input. The fixture's Read
 * closes, writes, opens and reads, in that order.
 */
#include "metadata/exif/tiff_exif_reader.h"

#include "exif_fixtures.h"
#include "test_files.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// IFD0 with a SubIFD and the Exif IFD, and a second IFD in the chain with a later date, as raw files have.
QByteArray RawLikeTiff(bool littleEndian)
{
    TiffBuilder tiff(littleEndian);
    const int ifd0 = tiff.AddDirectory();
    const int ifd1 = tiff.AddDirectory();
    const int sub = tiff.AddDirectory();
    const int exif = tiff.AddDirectory();
    tiff.AddAscii(ifd0, 306, "2021:03:04 05:06:07");
    tiff.AddLink(ifd0, 330, {sub});
    tiff.AddLink(ifd0, 34665, {exif});
    tiff.ChainNext(ifd0, ifd1);
    tiff.AddAscii(ifd1, 306, "2022:05:06 07:08:09");
    tiff.AddAscii(sub, 36868, "2018:01:01 00:00:01");
    // Exposure 1/60 shows as 60, and f-number 4/1 wins over the aperture value of 5. A bias of 2/3
    // shows as 0.667, and the focal length is stored as a SHORT of 35.
    tiff.AddRational(exif, 33434, 1, 60);
    tiff.AddRational(exif, 33437, 4, 1);
    tiff.AddRational(exif, 37378, 5, 1);
    tiff.AddSignedRational(exif, 37380, 2, 3);
    tiff.AddShort(exif, 37386, 35);
    tiff.AddAscii(exif, 36867, "2020:01:02 03:04:05");
    tiff.AddUndefined(exif, 37510, QByteArray("ASCII\0\0\0Hello", 13));
    return tiff.Build();
}

class TiffExifReaderTest : public ::testing::Test {
protected:
    bool Read(const QByteArray& bytes, const QString& name = "image.nef")
    {
        reader.Close();
        return reader.Open(folder.Write(name, bytes)) && reader.Read();
    }

    TestFolder folder;
    CTiffExifReader reader;
};

TEST_F(TiffExifReaderTest, BothByteOrdersGiveTheSameValues)
{
    for (bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "II" : "MM");
        ASSERT_TRUE(Read(RawLikeTiff(littleEndian)));
        EXPECT_EQ(reader.GetDateTimeOriginal(), LocalSeconds(2020, 1, 2, 3, 4, 5));
        EXPECT_EQ(reader.GetDateTimeDigitized(), LocalSeconds(2018, 1, 1, 0, 0, 1)) << "from the SubIFD";
        EXPECT_EQ(reader.GetDateTime(), LocalSeconds(2022, 5, 6, 7, 8, 9)) << "the chain's second IFD comes last";
        EXPECT_EQ(reader.GetLatestDate(), LocalSeconds(2022, 5, 6, 7, 8, 9));
        EXPECT_EQ(reader.GetAperture(), "4") << "the F-number wins over the aperture value";
        EXPECT_EQ(reader.GetExposure(), "60");
        EXPECT_EQ(reader.GetExposureBias(), "0.667");
        EXPECT_EQ(reader.GetFocalLength(), "35") << "a 16-bit value is read as such";
        EXPECT_EQ(reader.GetComment(), "Hello");
    }
}

// An aperture value of 5 gives sqrt(2)^5 ≈ 5.66, shown as 5.7. Dates before 1970 fall back to
// 1970-01-01 23:59:59 local time, unlike the JPEG reader's 1971 fallback.
TEST_F(TiffExifReaderTest, ApertureValueAloneAndDateFallback)
{
    TiffBuilder tiff(true);
    const int ifd0 = tiff.AddDirectory();
    tiff.AddRational(ifd0, 37378, 5, 1);
    tiff.AddAscii(ifd0, 36867, "1950:01:01 00:00:00");
    tiff.AddAscii(ifd0, 36868, "1899:01:01 00:00:00");
    ASSERT_TRUE(Read(tiff.Build(), "a.tif"));
    EXPECT_EQ(reader.GetAperture(), "5.7");
    EXPECT_EQ(reader.GetDateTimeOriginal(), LocalSeconds(1970, 1, 1, 23, 59, 59));
    EXPECT_EQ(reader.GetDateTimeDigitized(), LocalSeconds(1970, 1, 1, 23, 59, 59));
}

TEST_F(TiffExifReaderTest, NonTiffFilesAndReuse)
{
    ASSERT_TRUE(Read(RawLikeTiff(true)));
    EXPECT_NE(reader.GetLatestDate(), 0);

    // II followed by 0x1A instead of the TIFF marker is not read as TIFF. Read still returns true,
    // and every field is empty or zero.
    EXPECT_TRUE(Read(QByteArray("II\x1a\0\0\0HEAPCCDR", 14) + QByteArray(200, '\x07'), "b.crw"));
    EXPECT_EQ(reader.GetLatestDate(), 0);
    EXPECT_EQ(reader.GetDateTimeOriginal(), 0);
    EXPECT_EQ(reader.GetComment(), "");
    EXPECT_EQ(reader.GetAperture(), "0");

    // An empty file also reads as success; only a reader that was never opened fails.
    EXPECT_TRUE(Read(QByteArray(), "empty.tif"));
    CTiffExifReader unopened;
    EXPECT_FALSE(unopened.Read());
}

}  // namespace
