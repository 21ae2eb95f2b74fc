// Damaged and hostile files: every reader must return quickly, read nothing outside its buffers and never
// wait on a FIFO. The CI runs this file under AddressSanitizer and UndefinedBehaviorSanitizer.
#include "metadata/exif/exif_property_reader.h"
#include "metadata/exif/jpeg_exif_reader.h"
#include "metadata/exif/tiff_exif_reader.h"
#include "metadata/id3/id3v1_tag.h"
#include "metadata/properties/file_properties.h"

#include "exif_fixtures.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
// Catches a reader that loops or waits on its input, never a slow machine.
constexpr auto kFast = std::chrono::seconds(20);

// A well-formed TIFF block that the truncation and mutation tests start from. IFD0 links a SubIFD
// (330) and the Exif IFD (34665) and chains on to IFD1, so damage can land in a directory list, a
// chain pointer, a link, a string, a rational or the user comment. The 13-byte user comment is an
// 8-byte character-code prefix followed by the text.
QByteArray GoodTiff(bool littleEndian)
{
    TiffBuilder tiff(littleEndian);
    const int ifd0 = tiff.AddDirectory();
    const int ifd1 = tiff.AddDirectory();
    const int exif = tiff.AddDirectory();
    tiff.AddAscii(ifd0, 271, "Korvath");
    tiff.AddAscii(ifd0, 306, "2021:03:04 05:06:07");
    tiff.AddLink(ifd0, 330, {ifd1});
    tiff.AddLink(ifd0, 34665, {exif});
    tiff.AddRational(exif, 33437, 28, 10);
    tiff.AddUndefined(exif, 37510, QByteArray("ASCII\0\0\0Hello", 13));
    tiff.AddAscii(ifd1, 36867, "2020:01:02 03:04:05");
    tiff.ChainNext(ifd0, ifd1);
    return tiff.Build();
}

// One damaged input: a label that SCOPED_TRACE prints on failure, the file's bytes, and, for JPEG
// runs, the error text. An empty errorText is stricter than nullptr, because it requires
// GetErrorText() to return nothing at all.
struct HostileCase {
    const char* name;
    QByteArray bytes;
    const char* errorText;  // JPEG cases: the expected error text, or nullptr when any will do
};

// Builds a TIFF with one directory and passes the builder and that directory's index to `fill`, so
// each case lists only the entries that damage it. Little-endian unless the caller asks otherwise.
QByteArray TiffWith(const std::function<void(TiffBuilder&, int)>& fill, bool littleEndian = true)
{
    TiffBuilder tiff(littleEndian);
    fill(tiff, tiff.AddDirectory());
    return tiff.Build();
}

QList<HostileCase> DamagedExifBlocks()
{
    QList<HostileCase> cases;
    // The first-IFD offset field holds 0xFFFFFFF0 in little-endian order, far past the 8 bytes
    // that exist.
    cases.append({"first IFD past the end", QByteArray("II*\0\xF0\xFF\xFF\xFF", 8), "Illegally sized directory"});
    // The directory at offset 8 claims 0xFFFF entries of 12 bytes each, about 786 kB, but only 20
    // zero bytes follow the count.
    cases.append({"entry count far past the block", QByteArray("II*\0\x08\0\0\0\xFF\xFF", 10) + QByteArray(20, '\0'),
                  "Illegally sized directory"});
    cases.append({"value offset past the end",
                  TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 33437, 5, 1, 0xFFFFFF00u); }),
                  "Illegal pointer offset value in EXIF."});
    // An ASCII value of 0x100 bytes at offset 0xFFFFFF80. The sum 0xFFFFFF80 + 0x100 is
    // 0x100000080, which wraps to 0x80 in 32-bit arithmetic and so looks in range.
    cases.append({"offset plus length wraps 32 bits",
                  TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 271, 2, 0x100, 0xFFFFFF80u); }),
                  "Illegal pointer offset value in EXIF."});
    // A rational entry of 0xFFFFFFFF components at 8 bytes each, a size that does not fit in 32
    // bits. A valid rational entry follows it in the same directory.
    cases.append({"giant component count", TiffWith([](TiffBuilder& t, int d) {
                      t.AddRaw(d, 33437, 5, 0xFFFFFFFFu, 8);
                      t.AddRational(d, 37386, 50, 1);
                  }),
                  "Illegal number of components for tag"});
    // TIFF defines format codes 1 to 12, so code 13 has no known component size.
    cases.append({"format code 13", TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 271, 13, 1, 0); }),
                  "Illegal format code in EXIF dir"});
    // An Exif IFD link whose LONG offset is 0xFFFFFFFF.
    cases.append({"Exif link past the end",
                  TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 34665, 4, 1, 0xFFFFFFFFu); }),
                  "Illegal subdirectory link"});
    // A directory whose Exif link points back at itself. Because errorText is empty rather than
    // nullptr, the JPEG run must also finish with no error text.
    cases.append({"Exif link to itself", TiffWith([](TiffBuilder& t, int d) { t.AddLink(d, 34665, {d}); }), ""});
    {
        // Big-endian pair in which A links B as its Exif IFD and B links back to A through tag
        // 40965, which makes a loop two steps long.
        TiffBuilder t(false);
        const int a = t.AddDirectory();
        const int b = t.AddDirectory();
        t.AddLink(a, 34665, {b});
        t.AddLink(b, 40965, {a});
        cases.append({"two directories linking each other", t.Build(), ""});
    }
    // A user comment shorter than the 8-byte character-code prefix that the well-formed user
    // comments in these fixtures begin with.
    cases.append(
        {"user comment of 3 bytes", TiffWith([](TiffBuilder& t, int d) { t.AddUndefined(d, 37510, "AS"); }), ""});
    // A one-byte ASCII date held inside the entry itself, far shorter than the 19 characters of
    // "2021:03:04 05:06:07".
    cases.append({"date with count 1", TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 306, 2, 1, 0x32); }), ""});
    // A rational with zero components, so no value exists even though the offset field is present.
    cases.append({"rational stored in the entry, count 0",
                  TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 33437, 5, 0, 0); }), ""});
    return cases;
}

// The JPEG cases are APP1 headers cut short, every damaged TIFF block wrapped in an Exif APP1
// section, and broken JPEG section framing.
QList<HostileCase> DamagedJpegs()
{
    QList<HostileCase> cases;
    // APP1 lengths 2 to 15 cut the Exif header and the TIFF header at every byte.
    const QByteArray exifStart("Exif\0\0II*\0\x08\0\0\0", 14);
    // The length field counts its own two bytes, so a length of L carries L - 2 payload bytes.
    // Length 2 gives an empty APP1, and length 15 gives the first 13 of the 14 header bytes.
    for (int length = 2; length <= 15; ++length) {
        QByteArray jpeg("\xFF\xD8\xFF\xE1", 4);
        jpeg.append(char(0)).append(char(length)).append(exifStart.left(length - 2));
        // Every file ends with a scan section and eight zero bytes, so only the APP1 header is
        // damaged.
        jpeg += JpegSection(0xDA, "x") + QByteArray(8, '\0');
        cases.append({"APP1 length", jpeg, nullptr});
    }
    // Wraps each damaged TIFF block in an Exif APP1 section and keeps the error text expected for
    // it.
    for (const HostileCase& block : DamagedExifBlocks())
        cases.append({block.name, JpegWithSections({ExifApp1(block.bytes)}), block.errorText});
    // Seven 0xFF fill bytes come between the start marker and the next marker code.
    cases.append({"seven padding bytes", QByteArray("\xFF\xD8") + QByteArray(7, '\xFF') + "\xE1",
                  "Too many padding unsigned chars"});
    // A length of 1 is smaller than the two bytes that the length field itself takes.
    cases.append({"section length 1", QByteArray("\xFF\xD8\xFF\xDB\x00\x01", 6), "Invalid marker"});
    // A section length of 0xFFFF with only one byte of data present.
    cases.append(
        {"section longer than the file", QByteArray("\xFF\xD8\xFF\xDB\xFF\xFF\x01", 7), "Premature end of file?"});
    // An end-of-image marker appears where a scan section is expected.
    cases.append({"end of image before the scan", QByteArray("\xFF\xD8\xFF\xD9\x00\x02", 6), "No image in jpeg!"});
    // A start-of-frame section of one byte, too short to hold a height and a width.
    cases.append({"short frame header", JpegWithSections({JpegSection(0xC0, "\x08")}), ""});
    cases.append({"comment ending in CR", JpegWithSections({JpegSection(0xFE, "text\r")}), ""});
    // The file ends right after the start marker.
    cases.append({"only the start marker", QByteArray("\xFF\xD8", 2), "Premature end of file?"});
    return cases;
}

// Each damaged JPEG goes through both CJpegExifReader and ReadExifProperties. Open must succeed
// because the file exists. Decode may fail and its result is not checked; the time bound and the
// sanitizers catch loops and stray reads.
TEST(HostileInput, DamagedJpegsFailCleanly)
{
    TestFolder folder;
    CJpegExifReader reader;
    for (const HostileCase& c : DamagedJpegs()) {
        SCOPED_TRACE(c.name);
        const auto started = Clock::now();
        // Every case reuses one file name. Write truncates the file, so no bytes from an earlier
        // case remain.
        const QString path = folder.Write("bad.jpg", c.bytes);
        ASSERT_TRUE(reader.Open(path));
        reader.Decode();
        ExifPropertySet set;
        ReadExifProperties(path, set, false);
        EXPECT_LT(Clock::now() - started, kFast);
        // With nullptr the error text goes unchecked, while an empty string must match exactly.
        if (c.errorText) {
            EXPECT_EQ(reader.GetErrorText(), c.errorText);
        }
    }
}

// The TIFF reader gets the EXIF block cases plus loops and huge counts of its own. Read must
// return true on every one, so damaged data counts as absent, not as failure. The errorText values
// are ignored here.
TEST(HostileInput, DamagedTiffsReadCleanly)
{
    TestFolder folder;
    CTiffExifReader reader;
    QList<HostileCase> cases = DamagedExifBlocks();
    {
        TiffBuilder t(true);
        const int a = t.AddDirectory();
        t.AddAscii(a, 306, "2021:03:04 05:06:07");
        // The only directory's next-IFD pointer points back at that same directory, so a chain
        // walk with no visited check would never end.
        t.ChainNext(a, a);
        cases.append({"IFD chain pointing at itself", t.Build(), nullptr});
    }
    // A SubIFD list of 0xFFFFFFFF LONG offsets, about 16 GiB of 4-byte entries, declared at offset
    // 8.
    cases.append({"SubIFD count 0xFFFFFFFF",
                  TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 330, 4, 0xFFFFFFFFu, 8); }), nullptr});
    // Three SubIFD offsets, each pointing at the directory that holds them.
    cases.append({"SubIFD pointing at itself", TiffWith([](TiffBuilder& t, int d) {
                      t.AddLink(d, 330, {d, d, d});
                  }),
                  nullptr});
    // The SubIFD tag with format code 13, so the size of its offsets cannot be known.
    cases.append({"IFD type 13 SubIFDs", TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 330, 13, 2, 8); }), nullptr});
    cases.append({"date of 0xFFFFFFFF bytes",
                  TiffWith([](TiffBuilder& t, int d) { t.AddRaw(d, 36867, 2, 0xFFFFFFFFu, 8); }), nullptr});
    // A big-endian header only four bytes long, with no first-IFD offset.
    cases.append({"header only", QByteArray("MM\0*", 4), nullptr});

    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = Clock::now();
        const QString path = folder.Write("bad.tif", c.bytes);
        ASSERT_TRUE(reader.Open(path));
        EXPECT_TRUE(reader.Read());
        ExifPropertySet set;
        ReadExifProperties(path, set, false);
        EXPECT_LT(Clock::now() - started, kFast);
    }
}

// Every prefix of a good file, and many copies with random bytes changed.
TEST(HostileInput, TruncatedAndMutatedFiles)
{
    TestFolder folder;
    CJpegExifReader jpegReader;
    CTiffExifReader tiffReader;
    CID3v1Tag id3;
    const QByteArray goodJpeg = JpegWithSections({JpegSection(0xFE, "note"), ExifApp1(GoodTiff(false))});
    const QByteArray goodTiff = GoodTiff(true);

    const auto started = Clock::now();
    // Every prefix that ends before 10 bytes past the first FF DA pair must make Decode return
    // false, starting from the empty file.
    const qsizetype scanHeaderEnd = goodJpeg.indexOf("\xFF\xDA") + 10;
    for (qsizetype length = 0; length < scanHeaderEnd; ++length) {
        ASSERT_TRUE(jpegReader.Open(folder.Write("cut.jpg", goodJpeg.left(length))));
        EXPECT_FALSE(jpegReader.Decode()) << length;
    }
    // Every prefix of the TIFF, the empty one included, must still read as success.
    for (qsizetype length = 0; length < goodTiff.size(); ++length) {
        ASSERT_TRUE(tiffReader.Open(folder.Write("cut.tif", goodTiff.left(length))));
        EXPECT_TRUE(tiffReader.Read());
    }

    // The fixed seed makes the 400 mutated pairs the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        QByteArray jpeg = goodJpeg;
        QByteArray tiff = goodTiff;
        // Overwrites 1 to 6 bytes per file, cycling with the round: round 0 changes 1 byte, round
        // 5 changes 6, round 6 changes 1 again. A random byte may happen to equal the old one.
        for (int flips = 1 + round % 6; flips > 0; --flips) {
            jpeg[random() % jpeg.size()] = static_cast<char>(random());
            tiff[random() % tiff.size()] = static_cast<char>(random());
        }
        ExifPropertySet set;
        ASSERT_TRUE(jpegReader.Open(folder.Write("m.jpg", jpeg)));
        // Results are ignored here; the mutated files only have to be read without a crash, a
        // stray read or a hang.
        jpegReader.Decode();
        (void)jpegReader.GetComment();
        ReadExifProperties(folder.Path("m.jpg"), set, false);
        ASSERT_TRUE(tiffReader.Open(folder.Write("m.tif", tiff)));
        tiffReader.Read();
        (void)tiffReader.GetComment();
        ReadExifProperties(folder.Path("m.tif"), set, false);
        FilePropertyRecord record;
        // The same mutated files also go through ReadFileProperty for one property each.
        ReadFileProperty(folder.Path("m.jpg"), "System.Image.Dimensions", record);
        ReadFileProperty(folder.Path("m.tif"), "System.Photo.DateTaken", record);
        // Writes the last 128 to 130 bytes of the mutated TIFF, or the whole file if it is
        // shorter, as an MP3. The ID3 reader then sees arbitrary bytes where its 128-byte block
        // would be.
        id3.Read(folder.Write("m.mp3", tiff.right(std::min<qsizetype>(tiff.size(), 128 + round % 3))));
    }
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(20));
}

TEST(HostileInput, DamagedXmpPackets)
{
    TestFolder folder;
    // The signature is 29 bytes long because its terminating zero byte is part of it.
    const QByteArray signature("http://ns.adobe.com/xap/1.0/\0", 29);
    const QByteArray packets[] = {
        "",
        "<",
        "<rdf:Description exif:GPSLatitude=\",,,,N\"/>",
        QByteArray(20000, '<'),
        "<a>" + QByteArray(3000, 'x') + "</a>",
        QByteArray("<rdf:Description exif:GPSLatitude=\"1e308,1e308\" exif:GPSLongitude=\"N\" "
                   "drone-dji:AbsoluteAltitude=\"1/0\" tiff:Make=\"\xFF\xFE\"/>"),
    };
    // 2000 opening tags that never close, to catch a parser whose depth or work grows with each
    // level.
    QByteArray nested;
    for (int i = 0; i < 2000; ++i)
        nested += "<n>";
    const auto started = Clock::now();
    // Covers an empty packet, a lone '<', a latitude with empty parts, 20000 '<' bytes, a
    // 3000-character element, overflowing numbers, a zero denominator, bytes that are not UTF-8,
    // and the deep nesting.
    for (const QByteArray& packet : {packets[0], packets[1], packets[2], packets[3], packets[4], packets[5], nested}) {
        ExifPropertySet set;
        // Each packet becomes the body of an APP1 section after the signature, and only the EXIF
        // property reader runs on it.
        ReadExifProperties(folder.Write("x.jpg", JpegWithSections({JpegSection(0xE1, signature + packet)})), set,
                           false);
    }
    EXPECT_LT(Clock::now() - started, kFast);
}

// Opening a FIFO for reading blocks until a writer appears, and none ever does here, so a reader
// that opened one plainly would hang until the time bound fails the test. A folder and /dev/zero,
// which never ends, must be refused as well.
TEST(HostileInput, FifosAndFoldersAreNeverWaitedOn)
{
    TestFolder folder;
    const auto started = Clock::now();
    CJpegExifReader jpeg;
    EXPECT_FALSE(jpeg.Open(folder.MakeFifo("x.jpg")));
    // Decode after a refused Open returns false.
    EXPECT_FALSE(jpeg.Decode());
    // Path of an empty name is the test folder itself.
    EXPECT_FALSE(jpeg.Open(folder.Path("")));
    CTiffExifReader tiff;
    EXPECT_FALSE(tiff.Open(folder.MakeFifo("x.nef")));
    EXPECT_FALSE(tiff.Read());
    CID3v1Tag id3;
    EXPECT_FALSE(id3.Read(folder.MakeFifo("x.mp3")));
    EXPECT_FALSE(jpeg.Open(QStringLiteral("/dev/zero")));
    EXPECT_LT(Clock::now() - started, kFast);
}

}  // namespace
