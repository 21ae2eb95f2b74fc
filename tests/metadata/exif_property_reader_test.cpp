/*
 * Tests for reading EXIF and XMP metadata into an ExifPropertySet of ordered keys and text values.
 * Each test builds a JPEG or TIFF file in a temporary folder with fixture helpers, then calls
 * ReadExifProperties. The third argument says whether the process-wide ExifCache is used. The
 * tests cover key order, number formatting under another locale, XMP-only fields, error statuses
 * that leave the set unchanged, cache reuse and replacement, and GPS directory decoding.
 */
#include "metadata/exif/exif_cache.h"
#include "metadata/exif/exif_property_reader.h"

#include "exif_fixtures.h"
#include "test_files.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Wraps an XMP packet in an APP1 segment behind its 28-character namespace identifier plus the
// terminating NUL, 29 bytes in all. The explicit length is needed because a plain char pointer
// would stop at that NUL.
QByteArray XmpApp1(const QByteArray& xml)
{
    return JpegSection(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + xml);
}

// Has no EXIF directory at all, so every value the XMP test checks must come from these
// attributes. GPS positions are written as degree,minute text with a hemisphere letter.
const QByteArray kXmp = R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description tiff:Make="Skyward" drone-dji:RelativeAltitude="+31.50" drone-dji:GimbalYawDegree="-90.5"
  exif:GPSLatitude="51,30.5N" exif:GPSLongitude="0,7,30W" GPano:ProjectionType="equirectangular">
<dc:description><rdf:Alt><rdf:li xml:lang="x-default">Harbour at dawn</rdf:li></rdf:Alt></dc:description>
</rdf:Description></rdf:RDF></x:xmpmeta>
<?xpacket end="w"?>)";

// The cache is process-wide, so clearing it before and after each test keeps one test's entries
// from answering another's reads.
class ExifPropertyReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ClearExifCache(); }
    void TearDown() override { ClearExifCache(); }
    TestFolder folder;
};

TEST_F(ExifPropertyReaderTest, KeysInTheirOrderWithTheirTexts)
{
    const QString path = folder.Write("camera.jpg", CameraJpeg("Korvath"));
    ExifPropertySet set;
    ASSERT_EQ(ReadExifProperties(path, set, true), 0);
    EXPECT_EQ(set.path, path);
    // The key list has a fixed order that does not depend on the order of the tags in the file.
    EXPECT_EQ(set.keys, (QStringList {"exif:ImageResolution", "exif:ImageWidth", "exif:ImageHeight", "exif:Make",
                                      "exif:Orientation", "exif:FNumber"}));
    // The resolution key joins width and height with an "x".
    EXPECT_EQ(set.values.value("exif:ImageResolution"), "4000x3000");
    EXPECT_EQ(set.values.value("exif:ImageWidth"), "4000");
    EXPECT_EQ(set.values.value("exif:Make"), "Korvath");
    EXPECT_EQ(set.values.value("exif:Orientation"), "6");
    // Rationals are formatted with six decimal places, so 2.8 becomes "2.800000".
    EXPECT_EQ(set.values.value("exif:FNumber"), "2.800000");
}

TEST_F(ExifPropertyReaderTest, NumbersKeepTheDotUnderAGermanLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The C numeric locale may be missing on the machine. The test then still runs under the
    // German Qt default, and the failure message says which case applied.
    const bool cLocaleChanged = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    ExifPropertySet set;
    const int32_t status = ReadExifProperties(folder.Write("de.jpg", CameraJpeg("K")), set, false);
    // Both locales are restored before any ASSERT, so a failing check cannot leave later tests
    // under the German locale.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(previous);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(set.values.value("exif:FNumber"), "2.800000") << (cLocaleChanged ? "de_DE" : "de_DE not installed");
}

TEST_F(ExifPropertyReaderTest, XmpOnlyFields)
{
    ExifPropertySet set;
    ASSERT_EQ(ReadExifProperties(folder.Write("drone.jpg", JpegWithSections({XmpApp1(kXmp)})), set, false), 0);
    EXPECT_EQ(set.values.value("exif:Make"), "Skyward");
    EXPECT_EQ(set.values.value("exif:ImageDescription"), "Harbour at dawn");
    // The projection type "equirectangular" is reported as the number 1.
    EXPECT_EQ(set.values.value("exif:ProjectionType"), "1");
    EXPECT_EQ(set.values.value("exif:GeoLocation.RelativeAltitude"), "31.500000");
    EXPECT_EQ(set.values.value("exif:GeoLocation.YawDegree"), "-90.500000");
    EXPECT_EQ(set.values.value("exif:GeoLocation.RollDegree"), "") << "zero stays absent";
    // 51 + 30.5/60 = 51.508333. For longitude, 0 + 7/60 + 30/3600 = 0.125, and W makes it
    // negative.
    EXPECT_EQ(set.values.value("exif:GeoLocation.Latitude"), "51.508333");
    EXPECT_EQ(set.values.value("exif:GeoLocation.Longitude"), "-0.125000");
    EXPECT_LT(set.keys.indexOf("exif:ImageDescription"), set.keys.indexOf("exif:Make"));
}

TEST_F(ExifPropertyReaderTest, ErrorStatusesLeaveTheSetAlone)
{
    ExifPropertySet set;
    set.path = "kept";
    set.keys = {"exif:Make"};
    // A missing file, a FIFO and a folder all give kExifFileNotFound.
    EXPECT_EQ(ReadExifProperties(folder.Path("missing.jpg"), set, true), kExifFileNotFound);
    EXPECT_EQ(ReadExifProperties(folder.MakeFifo("pipe.jpg"), set, true), kExifFileNotFound);
    EXPECT_EQ(ReadExifProperties(folder.Path(""), set, true), kExifFileNotFound);
    // A JPEG with only a comment segment, a non-image file and an unterminated XMP packet all give
    // kExifNoData.
    EXPECT_EQ(ReadExifProperties(folder.Write("plain.jpg", JpegWithSections({JpegSection(0xFE, "hi")})), set, true),
              kExifNoData);
    EXPECT_EQ(ReadExifProperties(folder.Write("text.txt", "hello"), set, true), kExifNoData);
    EXPECT_EQ(ReadExifProperties(folder.Write("bad.jpg", JpegWithSections({XmpApp1("<x:xmpmeta>")})), set, true),
              kExifNoData);
    // After six failed reads, path and keys still hold what the test put in.
    EXPECT_EQ(set.path, "kept");
    EXPECT_EQ(set.keys, QStringList {"exif:Make"});
}

TEST_F(ExifPropertyReaderTest, CacheServesTheSameFileOnlyAndClears)
{
    const QString a = folder.Write("a.jpg", CameraJpeg("Alpha"));
    const QString b = folder.Write("b.jpg", CameraJpeg("Bravissimo"));
    ExifPropertySet set;
    ASSERT_EQ(ReadExifProperties(a, set, true), 0);
    ASSERT_EQ(ReadExifProperties(b, set, true), 0);
    // Each path gets one cache entry, and reading a again adds nothing.
    EXPECT_EQ(ExifCache::Instance().Size(), 2u);
    ASSERT_EQ(ReadExifProperties(a, set, true), 0);
    EXPECT_EQ(set.values.value("exif:Make"), "Alpha");

    // A rename run puts b's file under a's name: a's cached values must not come back.
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QFile::rename(b, a));
    // The path is unchanged but the file behind it is different, so the cached entry for a must be
    // detected as stale and replaced.
    ASSERT_EQ(ReadExifProperties(a, set, true), 0);
    EXPECT_EQ(set.values.value("exif:Make"), "Bravissimo");

    ClearExifCache();
    EXPECT_EQ(ExifCache::Instance().Size(), 0u);
    // Passing false bypasses the cache for both lookup and storage.
    ASSERT_EQ(ReadExifProperties(a, set, false), 0);
    EXPECT_EQ(ExifCache::Instance().Size(), 0u) << "without the cache nothing is stored";
}

TEST_F(ExifPropertyReaderTest, GpsDirectory)
{
    TiffBuilder tiff(true);
    const int ifd0 = tiff.AddDirectory();
    const int gps = tiff.AddDirectory();
    // IFD0 points to the second directory, which then carries the GPS entries.
    tiff.AddLink(ifd0, 34853, {gps});
    tiff.AddAscii(gps, 1, "S");
    tiff.AddRationals(gps, 2, {{33, 1}, {51, 1}, {54, 1}});
    tiff.AddAscii(gps, 3, "E");
    tiff.AddRationals(gps, 4, {{151, 1}, {12, 1}, {3600, 100}});
    tiff.AddShort(gps, 5, 1);
    tiff.AddRational(gps, 6, 25, 10);
    tiff.AddRationals(gps, 7, {{9, 1}, {5, 1}, {3, 1}});
    tiff.AddShort(gps, 30, 1);
    tiff.AddAscii(gps, 18, "WGS-84");
    ExifPropertySet set;
    ASSERT_EQ(ReadExifProperties(folder.Write("gps.tif", tiff.Build()), set, false), 0);
    // 33 + 51/60 + 54/3600 = 33.865, and "S" makes it negative.
    EXPECT_EQ(set.values.value("exif:GeoLocation.Latitude"), "-33.865000");
    // The seconds are 3600/100 = 36, so 151 + 12/60 + 36/3600 = 151.21. "E" keeps it positive.
    EXPECT_EQ(set.values.value("exif:GeoLocation.Longitude"), "151.210000");
    // 25/10 = 2.5. The reference value 1 flips the sign.
    EXPECT_EQ(set.values.value("exif:GeoLocation.Altitude"), "-2.500000") << "below sea level";
    EXPECT_EQ(set.values.value("exif:GeoLocation.AltitudeRef"), "1");
    // The three rationals 9, 5 and 3 become a zero-padded hh:mm:ss string.
    EXPECT_EQ(set.values.value("exif:GeoLocation.GPSTimeStamp"), "09:05:03");
    EXPECT_EQ(set.values.value("exif:GeoLocation.GPSMapDatum"), "WGS-84");
    EXPECT_EQ(set.values.value("exif:GeoLocation.GPSDifferential"), "1");
}

}  // namespace
