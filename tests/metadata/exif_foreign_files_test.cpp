// Files as other programs write them, and values no camera writes: out-of-range numbers count as absent
// rather than wrapping into plausible ones, and the less common forms of links, references, comments and
// dates read right.
#include "metadata/exif/exif_cache.h"
#include "metadata/exif/exif_property_reader.h"
#include "metadata/exif/jpeg_exif_reader.h"
#include "metadata/exif/tiff_exif_reader.h"
#include "metadata/properties/file_properties.h"
#include "metadata/properties/property_date_text.h"

#include "exif_fixtures.h"
#include "test_files.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Fill = std::function<void(TiffBuilder&, int ifd0)>;

// Little-endian. The first directory is added before fill runs, so fill receives its index as
// ifd0.
QByteArray JpegWithTiff(const Fill& fill)
{
    TiffBuilder tiff(true);
    fill(tiff, tiff.AddDirectory());
    return JpegWithSections({ExifApp1(tiff.Build())});
}

// A GPS directory linked from IFD0, filled by `fill`.
Fill Gps(const std::function<void(TiffBuilder&, int gps)>& fill)
{
    // The GPS directory is added after any directory already present, and linked from IFD0 with
    // tag 34853.
    return [fill](TiffBuilder& t, int ifd0) {
        const int gps = t.AddDirectory();
        t.AddLink(ifd0, 34853, {gps});
        fill(t, gps);
    };
}

struct PropertyCase {
    const char* name;
    Fill fill;
    const char* key;
    // Compared as a string, and also as a flag: empty means the key must be missing from the keys.
    const char* expected;  // "" when the key must be absent
};

TEST(ExifForeignFiles, PropertySetReadsOrDropsEachValue)
{
    // Out-of-range values must be dropped, not narrowed: 70000 kept as 16 bits would become 4464,
    // a value that looks plausible.
    const PropertyCase cases[] = {
        {"orientation 70000 as LONG", [](TiffBuilder& t, int d) { t.AddRaw(d, 274, 4, 1, 70000); }, "exif:Orientation",
         ""},
        {"orientation 6 as LONG", [](TiffBuilder& t, int d) { t.AddRaw(d, 274, 4, 1, 6); }, "exif:Orientation", "6"},
        {"ISO -5 as SSHORT",
         [](TiffBuilder& t, int d) {
             const int exif = t.AddDirectory();
             t.AddLink(d, 34665, {exif});
             // 0xFFFB is -5 as a 16-bit signed value, written raw as type 8.
             t.AddRaw(exif, 34855, 8, 1, 0xFFFB);
         },
         "exif:ISOSpeedRatings", ""},
        {"image width -1 as SLONG", [](TiffBuilder& t, int d) { t.AddRaw(d, 256, 9, 1, 0xFFFFFFFFu); },
         "exif:ImageWidth", ""},
        {"image width 4e9 as RATIONAL", [](TiffBuilder& t, int d) { t.AddRational(d, 256, 4000000000u, 1); },
         "exif:ImageWidth", "4000000000"},
        {"Exif link of type IFD (13)",
         [](TiffBuilder& t, int d) {
             const int exif = t.AddDirectory();
             // Type 13 marks the link as a directory pointer, and it is followed like a LONG.
             t.AddLink(d, 34665, {exif}, 13);
             t.AddRational(exif, 33437, 28, 10);
         },
         "exif:FNumber", "2.800000"},
        {"Exif link of type SRATIONAL is no link",
         [](TiffBuilder& t, int d) {
             const int exif = t.AddDirectory();
             // Type 10 is not a pointer type, so the Exif directory is not read and FNumber is
             // absent.
             t.AddLink(d, 34665, {exif}, 10);
             t.AddRational(exif, 33437, 28, 10);
         },
         "exif:FNumber", ""},
        {"GPS hour 3e9", Gps([](TiffBuilder& t, int g) {
             // Three billion hours, and 25 below, are out of range, so no time stamp is formed.
             t.AddRationals(g, 7, {{3000000000u, 1}, {0, 1}, {0, 1}});
         }),
         "exif:GeoLocation.GPSTimeStamp", ""},
        {"GPS hour 25", Gps([](TiffBuilder& t, int g) {
             t.AddRationals(g, 7, {{25, 1}, {0, 1}, {0, 1}});
         }),
         "exif:GeoLocation.GPSTimeStamp", ""},
        {"GPS time 9:30:15.5", Gps([](TiffBuilder& t, int g) {
             // 155/10 gives 15.5 seconds, shown with two decimals.
             t.AddRationals(g, 7, {{9, 1}, {30, 1}, {155, 10}});
         }),
         "exif:GeoLocation.GPSTimeStamp", "09:30:15.50"},
        {"altitude reference 177 as BYTE", Gps([](TiffBuilder& t, int g) {
             // A BYTE reference of 177 is neither 0 nor 1, so the reference is dropped.
             t.AddRaw(g, 5, 1, 1, 177);
             t.AddRational(g, 6, 12, 1);
         }),
         "exif:GeoLocation.AltitudeRef", ""},
        {"altitude with reference 177 stays above sea level", Gps([](TiffBuilder& t, int g) {
             // With the reference dropped, the altitude stays positive.
             t.AddRaw(g, 5, 1, 1, 177);
             t.AddRational(g, 6, 12, 1);
         }),
         "exif:GeoLocation.Altitude", "12.000000"},
        {"altitude reference 1 as UNDEFINED", Gps([](TiffBuilder& t, int g) { t.AddRaw(g, 5, 7, 1, 1); }),
         "exif:GeoLocation.AltitudeRef", "1"},
        {"camera model in UTF-8 as ASCII", [](TiffBuilder& t, int d) { t.AddAscii(d, 272, "长城 Z1"); }, "exif:Model",
         "长城 Z1"},
        {"altitude below sea level with an UNDEFINED reference", Gps([](TiffBuilder& t, int g) {
             // Reference 1 read from an UNDEFINED byte means below sea level, so 12 becomes -12.
             t.AddRaw(g, 5, 7, 1, 1);
             t.AddRational(g, 6, 12, 1);
         }),
         "exif:GeoLocation.Altitude", "-12.000000"},
    };
    // Each case writes the same file name again, overwriting the previous file.
    TestFolder folder;
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExifPropertySet set;
        // 0 means the read succeeded; the cases differ only in the values read.
        ASSERT_EQ(ReadExifProperties(folder.Write("case.jpg", JpegWithTiff(c.fill)), set, false), 0);
        EXPECT_EQ(set.values.value(c.key), QString::fromUtf8(c.expected));
        // The keys list must agree with the values: the key is present exactly when a value is
        // expected.
        EXPECT_EQ(set.keys.contains(c.key), *c.expected != '\0');
    }
}

// Writes each UTF-16 code unit in the order asked for; every character used here is a single unit.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
        bytes +=
            bigEndian ? QByteArray {&high, 1} + QByteArray {&low, 1} : QByteArray {&low, 1} + QByteArray {&high, 1};
    }
    return bytes;
}

TEST(ExifForeignFiles, UnicodeUserCommentInTheFilesByteOrder)
{
    struct CommentCase {
        const char* name;
        bool bigEndian;
        QByteArray value;
        QString expected;
    };
    // Accented Latin and CJK characters, so both bytes of each unit carry content.
    const QString text = QStringLiteral("Héllo 港口");
    // The BOM case writes big-endian text into a little-endian file, and the mark decides the
    // order. The zero unit ends the text before "cd", and a lone trailing byte is dropped.
    const CommentCase cases[] = {
        {"little-endian", false, QByteArray("UNICODE\0", 8) + Utf16(text, false), text},
        {"big-endian", true, QByteArray("UNICODE\0", 8) + Utf16(text, true), text},
        {"a byte-order mark against the file's order", false,
         QByteArray("UNICODE\0", 8) + Utf16(QChar(0xFEFF) + text, true), text},
        {"ends at a zero unit, trailing blanks dropped", true,
         QByteArray("UNICODE\0", 8) + Utf16("ab  ", true) + QByteArray(2, '\0') + Utf16("cd", true), "ab"},
        {"odd last byte", false, QByteArray("UNICODE\0", 8) + Utf16("ab", false) + "c", "ab"},
    };
    TestFolder folder;
    CJpegExifReader jpeg;
    CTiffExifReader tiff;
    for (const CommentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The builder's order follows the case, so "the file's order" is the order of the TIFF
        // itself.
        TiffBuilder builder(!c.bigEndian);
        const int ifd0 = builder.AddDirectory();
        const int exif = builder.AddDirectory();
        builder.AddLink(ifd0, 34665, {exif});
        builder.AddUndefined(exif, 37510, c.value);
        // The same TIFF bytes are read through the JPEG reader and then as a plain TIFF file, and
        // both must give the same comment.
        ASSERT_TRUE(jpeg.Open(folder.Write("c.jpg", JpegWithSections({ExifApp1(builder.Build())}))));
        ASSERT_TRUE(jpeg.Decode());
        EXPECT_EQ(jpeg.GetComment(), c.expected);
        ASSERT_TRUE(tiff.Open(folder.Write("c.tif", builder.Build())));
        ASSERT_TRUE(tiff.Read());
        EXPECT_EQ(tiff.GetComment(), c.expected);
    }
}

QByteArray XmpJpeg(const QByteArray& description)
{
    // The XMP header's 29 bytes include its terminating zero.
    return JpegWithSections(
        {JpegSection(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta><rdf:RDF><rdf:Description "
                               + description + "/></rdf:RDF></x:xmpmeta>")});
}

int64_t Utc(int y, int mo, int d, int h, int mi, int s)
{
    // UTC, so these expectations do not depend on the machine's zone.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
}

TEST(ExifForeignFiles, DateTakenFromXmpAlone)
{
    // The properties keep the instant the zone gives; the "exif:" key the EXIF form of the wall-clock time.
    struct DateCase {
        const char* text;
        int64_t expected;
        const char* exifForm;
    };
    // With a zone, the instant moves: +02:00 gives 07:30 UTC and -05:00 gives 14:30, and the
    // fraction of a second is dropped. Without a zone, the time counts as local.
    const DateCase cases[] = {
        {"2021-07-14T09:30:15+02:00", Utc(2021, 7, 14, 7, 30, 15), "2021:07:14 09:30:15"},
        {"2021-07-14T09:30:15.25Z", Utc(2021, 7, 14, 9, 30, 15), "2021:07:14 09:30:15"},
        {"2021-07-14T09:30-05:00", Utc(2021, 7, 14, 14, 30, 0), "2021:07:14 09:30:00"},
        {"2021-07-14T09:30:15", LocalSeconds(2021, 7, 14, 9, 30, 15), "2021:07:14 09:30:15"},
        {"2021-07-14T09:30", LocalSeconds(2021, 7, 14, 9, 30, 0), "2021:07:14 09:30:00"},
        {"2021-07-14", LocalSeconds(2021, 7, 14, 0, 0, 0), "2021:07:14 00:00:00"},
        {"2021:07:14 09:30:15", LocalSeconds(2021, 7, 14, 9, 30, 15), "2021:07:14 09:30:15"},
    };
    TestFolder folder;
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = folder.Write("xmp.jpg", XmpJpeg(QByteArray("exif:DateTimeOriginal=\"") + c.text + "\""));
        // Both properties must give the same instant from the XMP date.
        for (const char* property : {"System.Photo.DateTaken", "System.ItemDate"}) {
            FilePropertyRecord record;
            ASSERT_EQ(ReadFileProperty(path, property, record), kPropertyOk) << property;
            EXPECT_EQ(ParsePropertyDateText(record.displayValue), c.expected) << property;
        }
        ExifPropertySet set;
        ASSERT_EQ(ReadExifProperties(path, set, false), 0);
        // The EXIF form keeps the wall-clock time as written, whatever the zone.
        EXPECT_EQ(set.values.value(QStringLiteral("exif:DateTimeOriginal")), QString::fromLatin1(c.exifForm));
    }
    // Not a date that either form holds: kept as written.
    ExifPropertySet set;
    // Text that is not a date is kept as written under the EXIF key.
    ASSERT_EQ(ReadExifProperties(folder.Write("odd.jpg", XmpJpeg("exif:DateTimeOriginal=\"about 2021\"")), set, false),
              0);
    EXPECT_EQ(set.values.value(QStringLiteral("exif:DateTimeOriginal")), QStringLiteral("about 2021"));
    FilePropertyRecord record;
    // A date with month 13 is not read as a date property at all.
    EXPECT_NE(ReadFileProperty(folder.Write("bad.jpg", XmpJpeg("exif:DateTimeOriginal=\"2021-13-40T99:00\"")),
                               "System.Photo.DateTaken", record),
              kPropertyOk);
}

TEST(ExifForeignFiles, DimensionsFromTheFrameHeaderWithoutSizeTags)
{
    // SOF0: precision 8, height 480, width 640, one component.
    const QByteArray frame = JpegSection(0xC0, QByteArray("\x08\x01\xE0\x02\x80\x01\x01\x11\x00", 9));
    struct DimensionCase {
        const char* name;
        QList<QByteArray> sections;
        const char* expected;
    };
    // Width and height as SHORTs in IFD0.
    TiffBuilder sized(true);
    const int ifd0 = sized.AddDirectory();
    sized.AddShort(ifd0, 256, 4000);
    sized.AddShort(ifd0, 257, 3000);
    TiffBuilder unsized(true);
    // EXIF with only a maker string, and no size tags.
    unsized.AddAscii(unsized.AddDirectory(), 271, "Korvath");
    // The frame header gives the size when EXIF has no size tags; the EXIF tags win when they are
    // present.
    const DimensionCase cases[] = {
        {"no metadata at all", {frame}, "640 x 480"},
        {"EXIF without size tags", {ExifApp1(unsized.Build()), frame}, "640 x 480"},
        {"EXIF size tags win", {ExifApp1(sized.Build()), frame}, "4000 x 3000"},
    };
    TestFolder folder;
    for (const DimensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        FilePropertyRecord record;
        ASSERT_EQ(
            ReadFileProperty(folder.Write("d.jpg", JpegWithSections(c.sections)), "System.Image.Dimensions", record),
            kPropertyOk);
        EXPECT_EQ(record.displayValue, c.expected);
    }
}

}  // namespace
