/*
 * Tests the JPEG EXIF reader on files that JpegWithSections assembles around EXIF blocks built
 * with TiffBuilder. It covers both byte orders, APEX fallbacks, date parsing and its fallback,
 * where the comment comes from, reuse of one reader, the section limit, the frame size and a
 * caller-owned result record. The fixture's Decode closes the reader, writes the bytes and then
 * opens and decodes, so each check starts fresh on the same object. One test checks that reading
 * leaves the file's access time unchanged.
 */
#include "metadata/exif/jpeg_exif_reader.h"

#include "exif_fixtures.h"
#include "test_files.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A camera-like EXIF block. IFD0 holds the make, model and date. The Exif IFD holds exposure
// 1/250, f-number 28/10, two more dates, exposure bias -1/3, focal length 50, and a 16-byte user
// comment whose text ends in three spaces.
QByteArray CameraTiff(bool littleEndian)
{
    TiffBuilder tiff(littleEndian);
    const int ifd0 = tiff.AddDirectory();
    const int exif = tiff.AddDirectory();
    tiff.AddAscii(ifd0, 271, "Korvath");
    tiff.AddAscii(ifd0, 272, "QM-1");
    tiff.AddAscii(ifd0, 306, "2021:03:04 05:06:07");
    tiff.AddLink(ifd0, 34665, {exif});
    tiff.AddRational(exif, 33434, 1, 250);
    tiff.AddRational(exif, 33437, 28, 10);
    tiff.AddAscii(exif, 36867, "2020:01:02 03:04:05");
    tiff.AddAscii(exif, 36868, "2019:12:31 23:59:58");
    tiff.AddSignedRational(exif, 37380, -1, 3);
    tiff.AddRational(exif, 37386, 50, 1);
    tiff.AddUndefined(exif, 37510, QByteArray("ASCII\0\0\0Hello   ", 16));
    return tiff.Build();
}

class JpegExifReaderTest : public ::testing::Test {
protected:
    bool Decode(const QByteArray& bytes, const QString& name = "image.jpg")
    {
        // Closes the reader before each use so the same object can move on to the next file.
        reader.Close();
        if (!reader.Open(folder.Write(name, bytes)))
            return false;
        return reader.Decode();
    }

    TestFolder folder;
    CJpegExifReader reader;
};

TEST_F(JpegExifReaderTest, BothByteOrdersGiveTheSameValues)
{
    for (bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "II" : "MM");
        ASSERT_TRUE(Decode(JpegWithSections({JpegSection(0xE0, "JFIF"), ExifApp1(CameraTiff(littleEndian))})));
        EXPECT_EQ(reader.IsBigEndian(), !littleEndian);
        EXPECT_EQ(reader.GetErrorText(), "");
        EXPECT_EQ(reader.GetCameraMake(), "Korvath");
        EXPECT_EQ(reader.GetCameraModel(), "QM-1");
        // The aperture is 28/10 = 2.8. The exposure is the reciprocal of 1/250. The bias of -1/3
        // is rounded to three decimals. The comment loses its trailing spaces.
        EXPECT_EQ(reader.GetAperture(), "2.8");
        EXPECT_EQ(reader.GetExposure(), "250");
        EXPECT_EQ(reader.GetExposureBias(), "-0.333");
        EXPECT_EQ(reader.GetFocalLength(), "50");
        EXPECT_EQ(reader.GetComment(), "Hello");
        EXPECT_EQ(reader.GetDateTime(), LocalSeconds(2021, 3, 4, 5, 6, 7));
        EXPECT_EQ(reader.GetDateTimeOriginal(), LocalSeconds(2020, 1, 2, 3, 4, 5));
        EXPECT_EQ(reader.GetDateTimeDigitized(), LocalSeconds(2019, 12, 31, 23, 59, 58));
        // The latest of the three dates, which is the IFD0 date.
        EXPECT_EQ(reader.GetLatestDate(), LocalSeconds(2021, 3, 4, 5, 6, 7));
    }
}

// Reading the tags leaves the picture's accessed time as it was, even one older than its modified time.
TEST_F(JpegExifReaderTest, ReadingLeavesTheAccessedTime)
{
    const QByteArray path = QFile::encodeName(
        folder.Write("a.jpg", JpegWithSections({JpegSection(0xE0, "JFIF"), ExifApp1(CameraTiff(true))})));
    // The access time of 1000000000 s is older than the modification time of 1500000000 s. The odd
    // nanosecond parts, 5 and 6, expose any time that was rounded or rewritten.
    const struct timespec times[2] = {{1000000000, 5}, {1500000000, 6}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    ASSERT_TRUE(reader.Open(QFile::decodeName(path)));
    ASSERT_TRUE(reader.Decode());
    reader.Close();
    struct stat info { };
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    EXPECT_EQ(info.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(info.st_atim.tv_nsec, 5);
}

// Each case puts one or two rationals with denominator 1 in IFD0. An aperture value of 5 in APEX
// is sqrt(2)^5 ≈ 5.66, shown as 5.7, and a shutter speed of 8 is 2^8 = 256. When a direct value
// and an APEX value both exist, the direct one wins, and an absent value reads "0".
TEST_F(JpegExifReaderTest, ApexValuesAndWholeNumbers)
{
    struct Case {
        const char* name;
        uint16_t tag1;
        uint32_t numerator1;
        uint16_t tag2;  // 0: none
        uint32_t numerator2;
        const char* aperture;
        const char* exposure;
    };
    const Case cases[] = {
        {"f-number 8", 33437, 8, 0, 0, "8", "0"},
        {"aperture value only", 37378, 5, 0, 0, "5.7", "0"},
        {"max aperture value only", 37381, 5, 0, 0, "5.7", "0"},
        {"f-number wins over aperture value", 33437, 4, 37378, 5, "4", "0"},
        {"shutter speed only", 37377, 8, 0, 0, "0", "256"},
        {"exposure time wins over shutter speed", 33434, 1, 37377, 8, "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffBuilder tiff(true);
        const int ifd0 = tiff.AddDirectory();
        tiff.AddRational(ifd0, c.tag1, c.numerator1, 1);
        if (c.tag2)
            tiff.AddRational(ifd0, c.tag2, c.numerator2, 1);
        ASSERT_TRUE(Decode(JpegWithSections({ExifApp1(tiff.Build())})));
        EXPECT_EQ(reader.GetAperture(), c.aperture);
        EXPECT_EQ(reader.GetExposure(), c.exposure);
    }
}

// Dates that fail the range checks (month 13, year 1969, day 32, hour 24) give 1971-01-01 23:59:59
// local time. Blank text gives 0, a year of 5000 is clamped to 2999-12-01 23:59:59, and a date
// with no time means midnight.
TEST_F(JpegExifReaderTest, DatesOutOfRangeFallBackTo1971)
{
    const int64_t fallback = LocalSeconds(1971, 1, 1, 23, 59, 59);
    struct Case {
        QByteArray text;
        int64_t expected;
    };
    // In the last case the first 19 bytes are "  2021-03-04T05:06:", so the seconds are missing
    // and read as 0. The dashes and the T are accepted as separators.
    const Case cases[] = {
        {"2021:13:04 05:06:07", fallback},
        {"1969:12:31 23:59:59", fallback},
        {"2021:03:32 00:00:00", fallback},
        {"2021:03:04 24:00:00", fallback},
        {"   ", 0},
        {"5000:01:01 00:00:00", LocalSeconds(2999, 12, 1, 23, 59, 59)},
        {"2021:03:04", LocalSeconds(2021, 3, 4, 0, 0, 0)},
        {"  2021-03-04T05:06:07", LocalSeconds(2021, 3, 4, 5, 6, 0)},  // only the first 19 bytes count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TiffBuilder tiff(false);
        tiff.AddAscii(tiff.AddDirectory(), 36867, c.text);
        ASSERT_TRUE(Decode(JpegWithSections({ExifApp1(tiff.Build())})));
        EXPECT_EQ(reader.GetDateTimeOriginal(), c.expected);
    }
}

TEST_F(JpegExifReaderTest, CommentSections)
{
    TiffBuilder tiff(true);
    // Eight zero bytes as the character code, then the text.
    tiff.AddUndefined(tiff.AddDirectory(), 37510, QByteArray("\0\0\0\0\0\0\0\0From EXIF", 17));
    const QByteArray exif = ExifApp1(tiff.Build());

    // CR LF becomes LF and the control byte 0x01 becomes '?'. Only the first comment section is
    // kept.
    ASSERT_TRUE(Decode(JpegWithSections({JpegSection(0xFE, "first\r\nline\x01"), JpegSection(0xFE, "second")})));
    EXPECT_EQ(reader.GetComment(), "first\nline?");

    // An EXIF user comment replaces a comment section read before it.
    ASSERT_TRUE(Decode(JpegWithSections({JpegSection(0xFE, "section"), exif})));
    EXPECT_EQ(reader.GetComment(), "From EXIF");

    TiffBuilder plain(true);
    plain.AddRational(plain.AddDirectory(), 33437, 2, 1);
    ASSERT_TRUE(Decode(JpegWithSections({JpegSection(0xFE, "section"), ExifApp1(plain.Build())})));
    EXPECT_EQ(reader.GetComment(), "") << "an EXIF block clears the comment read before it";
}

TEST_F(JpegExifReaderTest, NonExifFilesAndReuse)
{
    ASSERT_TRUE(Decode(JpegWithSections({ExifApp1(CameraTiff(true))})));
    EXPECT_NE(reader.GetLatestDate(), 0);

    // An XMP packet in APP1 is not EXIF, and decoding it clears every field left from the previous
    // file.
    ASSERT_TRUE(Decode(JpegWithSections({JpegSection(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>")})));
    EXPECT_EQ(reader.GetCameraMake(), "");
    EXPECT_EQ(reader.GetComment(), "");
    EXPECT_EQ(reader.GetLatestDate(), 0);
    EXPECT_EQ(reader.GetDateTimeOriginal(), 0);

    // A GIF is refused without setting any error text.
    EXPECT_FALSE(Decode(QByteArray("GIF89a") + QByteArray(100, '\0')));
    EXPECT_EQ(reader.GetErrorText(), "");

    // A reader that was never opened fails Decode.
    CJpegExifReader unopened;
    EXPECT_FALSE(unopened.Decode());
}

TEST_F(JpegExifReaderTest, SectionLimit)
{
    // Builds 101 sections that still decode. Adding a second comment and one more table then makes
    // Decode fail with the section-limit text.
    const QByteArray table = JpegSection(0xDB, QByteArray(4, '\x01'));
    QList<QByteArray> sections(98, table);
    sections.append(JpegSection(0xE0, "JFIF"));
    sections.append(JpegSection(0xE1, "XMP"));
    sections.append(JpegSection(0xFE, "one"));
    EXPECT_TRUE(Decode(JpegWithSections(sections))) << "dropped sections do not count";

    sections.append(JpegSection(0xFE, "a second comment is dropped"));
    sections.append(table);
    EXPECT_FALSE(Decode(JpegWithSections(sections)));
    EXPECT_EQ(reader.GetErrorText(), "Too many sections in jpg file");
}

TEST_F(JpegExifReaderTest, StartOfFrameGivesTheSize)
{
    // Frame data is the precision 8, then the big-endian height 0x01E0 = 480 and width 0x0280 =
    // 640, then 3 components.
    ASSERT_TRUE(Decode(JpegWithSections({JpegSection(0xC0, QByteArray("\x08\x01\xE0\x02\x80\x03", 6))})));
    EXPECT_EQ(reader.GetImageInfo().height, 480);
    EXPECT_EQ(reader.GetImageInfo().width, 640);
}

TEST_F(JpegExifReaderTest, CallerSuppliedRecordIsFilled)
{
    JpegImageInfo info;
    // The reader writes into the record passed to its constructor, so results appear in the
    // caller's own object. fNumber is 28/10 = 2.8.
    CJpegExifReader own(&info);
    ASSERT_TRUE(own.Open(folder.Write("own.jpg", JpegWithSections({ExifApp1(CameraTiff(false))}))));
    ASSERT_TRUE(own.Decode());
    EXPECT_EQ(info.cameraMake, "Korvath");
    EXPECT_FLOAT_EQ(info.fNumber, 2.8f);
}

}  // namespace
