/*
 * Checks CDIBitmap against BMP files built byte by byte from BmpFields. The checks cover loading,
 * rejection of malformed headers, truncations and non-regular files, saving and reloading,
 * conversion from QImage, packing and padding rows, and drawing. MakeBmp writes a 14-byte file
 * header, a 40-byte info header, a colour table and pixel indices, and LoadBytes feeds those bytes
 * to Load through a QBuffer. Each hostile case changes one field of the valid default, or cuts or
 * alters its bytes. It then expects the load to fail and the bitmap to be left empty, including
 * one that held a picture before.
 */
#include "hostile_files.h"
#include "ui/dib_bitmap.h"
#include "ui_test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The defaults describe a valid file: 3×2 pixels at 8 bits, an uncompressed 40-byte header and
// three table colours. offsetAdjust is added to the pixel offset that is written.
struct BmpFields {
    int width = 3;
    int height = 2;
    int bits = 8;
    quint32 headerSize = 40;
    quint32 compression = 0;
    quint32 coloursUsed = 3;
    int tableEntries = 3;
    qint64 offsetAdjust = 0;
};

// Writes a value little-endian at a byte offset. The array must already be long enough.
void put16(QByteArray& data, int at, quint16 value)
{
    qToLittleEndian(value, data.data() + at);
}
void put32(QByteArray& data, int at, quint32 value)
{
    qToLittleEndian(value, data.data() + at);
}

// A BMP file built byte by byte; the pixel of row r (from the top), column c is (r * 7 + c) % 3.
QByteArray MakeBmp(const BmpFields& f = {})
{
    // Rows are padded to whole 32-bit words. For 3 pixels at 8 bits, (24 + 31) / 32 = 1 word, so a
    // row takes 4 bytes.
    const qint64 stride = ((qint64(f.width) * f.bits + 31) / 32) * 4;
    const int table = f.tableEntries * 4;
    // 54 is the 14-byte file header plus the 40-byte info header, so the default offset is 54 + 12
    // = 66.
    const int offset = 54 + table;
    // Headers that claim huge pictures come with a few bytes only.
    const qint64 pixels = std::clamp<qint64>(stride * std::abs(f.height), 0, 4096);
    // The default file is 66 + 8 = 74 bytes long.
    QByteArray data(offset + pixels, '\0');
    data[0] = 'B';
    data[1] = 'M';
    put32(data, 2, quint32(data.size()));
    put32(data, 10, quint32(offset + f.offsetAdjust));
    put32(data, 14, f.headerSize);
    put32(data, 18, quint32(f.width));
    // A negative height is written as its two's-complement bits, which marks the rows as top-down.
    put32(data, 22, quint32(f.height));
    put16(data, 26, 1);
    put16(data, 28, quint16(f.bits));
    put32(data, 30, f.compression);
    // Offset 46 holds the number of colours used. A value of 0 means the full table for the bit
    // depth, which is why the test below expects 256 entries.
    put32(data, 46, f.coloursUsed);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255)};
    for (int i = 0; i < f.tableEntries; ++i) {
        // Table entries are stored blue, green, red, then a reserved byte left at zero.
        data[54 + i * 4] = char(qBlue(colours[i % 3]));
        data[54 + i * 4 + 1] = char(qGreen(colours[i % 3]));
        data[54 + i * 4 + 2] = char(qRed(colours[i % 3]));
    }
    // Indices are written only for a bottom-up 8-bit file whose rows all fit. Row r from the top
    // goes to file row height-1-r, so r=1, c=0 has index 7 % 3 = 1 (green) and is stored in file
    // row 0.
    if (f.bits == 8 && f.height > 0 && stride * f.height == pixels) {
        for (int r = 0; r < f.height; ++r)
            for (int c = 0; c < f.width; ++c)
                data[offset + (f.height - 1 - r) * stride + c] = char((r * 7 + c) % 3);
    }
    return data;
}

bool LoadBytes(CDIBitmap& bitmap, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return bitmap.Load(buffer);
}

TEST(DibBitmap, LoadsAnEightBitFileWithItsPalette)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp()));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    // The count follows the 8-bit depth, while the palette holds only the three entries the file
    // lists.
    EXPECT_EQ(bitmap.GetColourCount(), 256);
    ASSERT_NE(bitmap.GetPalette(), nullptr);
    EXPECT_EQ(bitmap.GetPalette()->Entries().size(), 3);
    const QImage image = bitmap.ToImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 128, 0));
    // Pixel (0,1) is row 1, column 0, which has index 1, so it is green.
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 128, 0));  // (7 + 0) % 3

    BmpFields allColours;
    allColours.coloursUsed = 0;
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp(allColours)));
    EXPECT_EQ(bitmap.GetPalette()->Entries().size(), 256);
}

TEST(DibBitmap, TwentyFourBitsHaveNoPalette)
{
    BmpFields f;
    f.bits = 24;
    f.coloursUsed = 0;
    f.tableEntries = 0;
    CDIBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp(f)));
    EXPECT_EQ(bitmap.GetPalette(), nullptr);
    EXPECT_EQ(bitmap.GetColourCount(), 0);
}

// A case changes the fields, or chops truncateBy bytes off the end, or, with notBm, turns the
// leading 'B' into 'M'.
struct HostileCase {
    const char* name;
    BmpFields fields;
    int truncateBy = 0;
    bool notBm = false;
};

class HostileBmp : public ::testing::TestWithParam<HostileCase> { };

TEST_P(HostileBmp, FailsAndLeavesTheBitmapEmpty)
{
    QByteArray bytes = MakeBmp(GetParam().fields);
    bytes.chop(GetParam().truncateBy);
    if (GetParam().notBm)
        bytes[0] = 'M';
    CDIBitmap bitmap;
    // A valid file is loaded first, so the failing load must also clear the picture that was
    // already there.
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp()));
    EXPECT_FALSE(LoadBytes(bitmap, bytes));
    EXPECT_TRUE(bitmap.GetInfo().isEmpty());
    EXPECT_TRUE(bitmap.GetBits().isEmpty());
    EXPECT_EQ(bitmap.GetPalette(), nullptr);
    EXPECT_TRUE(bitmap.ToImage().isNull());
}

// Returns the default fields with one change applied.
BmpFields With(void (*change)(BmpFields&))
{
    BmpFields f;
    change(f);
    return f;
}

// OnlyFileHeader chops 60 bytes off the 74-byte default and leaves only the 14-byte file header.
// The lambda at the end turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileBmp,
    ::testing::Values(HostileCase {"NotBm", {}, 0, true},
                      HostileCase {"CoreHeader", With([](BmpFields& f) { f.headerSize = 12; })},
                      HostileCase {"TruncatedPixels", {}, 1}, HostileCase {"OnlyFileHeader", {}, 74 - 14},
                      HostileCase {"ZeroWidth", With([](BmpFields& f) { f.width = 0; })},
                      HostileCase {"NegativeWidth", With([](BmpFields& f) { f.width = -3; })},
                      HostileCase {"TopDownRows", With([](BmpFields& f) { f.height = -2; })},
                      HostileCase {"HugeWidth", With([](BmpFields& f) { f.width = 0x7FFFFFFF; })},
                      HostileCase {"HugeArea", With([](BmpFields& f) {
                                       f.width = 30000;
                                       f.height = 30000;
                                       // 30000 × 30000 pixels at 4 bytes each claims 3.6e9 bytes
                                       // of pixels, while the file holds at most 4096.
                                       f.bits = 32;
                                   })},
                      HostileCase {"OddBitCount", With([](BmpFields& f) { f.bits = 7; })},
                      HostileCase {"RunLengthCompressed", With([](BmpFields& f) { f.compression = 1; })},
                      HostileCase {"OffsetInsideHeader", With([](BmpFields& f) { f.offsetAdjust = -1040; })},
                      HostileCase {"OffsetPastTheEnd", With([](BmpFields& f) { f.offsetAdjust = 0x7FFFFF00; })}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(DibBitmap, EveryTruncationOfAValidFileFailsCleanly)
{
    const QByteArray whole = MakeBmp();
    CDIBitmap bitmap;
    // Every prefix of the file, from 0 bytes up to one byte short, must fail. The length is
    // printed when one of them loads.
    for (int length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(LoadBytes(bitmap, whole.left(length))) << length;
    EXPECT_TRUE(LoadBytes(bitmap, whole));
}

TEST(DibBitmap, SavesAFileThatLoadsBackTheSame)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp()));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bitmap.Save(buffer));
    const QByteArray saved = buffer.data();
    EXPECT_EQ(saved.left(2), QByteArray("BM"));
    // 1086 bytes: the saved file carries a full 256-entry table of 4 bytes each, although only 3
    // colours were loaded, plus two 4-byte rows.
    EXPECT_EQ(qFromLittleEndian<quint32>(saved.constData() + 2), quint32(14 + 40 + 1024 + 4 * 2));
    EXPECT_EQ(qFromLittleEndian<quint32>(saved.constData() + 10), quint32(14 + 40 + 1024));
    // The image-size field at offset 34 is saved as 0, which BMP allows for uncompressed pixels.
    EXPECT_EQ(qFromLittleEndian<quint32>(saved.constData() + 14 + 20), 0u);

    CDIBitmap again;
    ASSERT_TRUE(LoadBytes(again, saved));
    EXPECT_EQ(again.ToImage(), bitmap.ToImage());
}

TEST(DibBitmap, FilesSaveWholeAndOnlyRegularFilesLoad)
{
    QTemporaryDir dir;
    CDIBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp()));
    const QString path = dir.filePath(QStringLiteral("saved.bmp"));
    ASSERT_TRUE(bitmap.Save(path));
    CDIBitmap again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.ToImage(), bitmap.ToImage());
    // A FIFO or a link to /dev/zero sits under a .bmp name, and loading it by path must fail
    // without hanging.
    for (const HostileFileCase& c : kHostileFiles) {
        const QString hostile = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".bmp"));
        ASSERT_TRUE(PlantHostileFile(c.kind, hostile)) << c;
        EXPECT_FALSE(again.Load(hostile)) << c;
    }
}

TEST(DibBitmap, ImagesBecomeTwentyFourOrIndexedBitmapsThatSaveCorrectly)
{
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromBitmap(picture));
    EXPECT_EQ(bitmap.GetBitCount(), 24);
    // 5 pixels × 3 bytes is 15 bytes, padded to 16.
    EXPECT_EQ(bitmap.PaddedRowSize(), 16);
    EXPECT_EQ(bitmap.ToImage(), picture);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bitmap.Save(buffer));
    CDIBitmap again;
    ASSERT_TRUE(LoadBytes(again, buffer.data()));
    EXPECT_EQ(again.ToImage(), picture);

    // An indexed image becomes an 8-bit bitmap with a palette, and it is compared after conversion
    // to RGB32.
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    ASSERT_TRUE(bitmap.CreateFromBitmap(indexed));
    EXPECT_EQ(bitmap.GetBitCount(), 8);
    ASSERT_NE(bitmap.GetPalette(), nullptr);
    EXPECT_EQ(bitmap.ToImage(), indexed.convertToFormat(QImage::Format_RGB32));
}

TEST(DibBitmap, PackingAndPaddingRowsRoundTrip)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp()));
    const QImage before = bitmap.ToImage();
    bitmap.PackRows();
    // Packed rows take 3 bytes × 2 rows = 6 bytes, and padding brings them back to 4 × 2 = 8.
    EXPECT_EQ(bitmap.GetBits().size(), 3 * 2);
    EXPECT_EQ(bitmap.ToImage(), before);
    bitmap.PadRows();
    EXPECT_EQ(bitmap.GetBits().size(), 4 * 2);
    EXPECT_EQ(bitmap.ToImage(), before);
}

TEST(DibBitmap, MissingResourceLeavesTheBitmapAlone)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp()));
    // A failed resource load leaves the loaded picture in place, unlike a failed load from bytes.
    EXPECT_FALSE(bitmap.LoadFromResource(QStringLiteral("no/such/picture.bmp")));
    EXPECT_EQ(bitmap.GetWidth(), 3);
}

TEST(DibBitmap, DrawsPartsPlainAndTheWholeStretched)
{
    testApplication();
    CDIBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, MakeBmp()));
    QImage canvas(64, 32, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    EXPECT_EQ(bitmap.Draw(painter, QRect(0, 0, 3, 1), QRect(0, 0, 3, 1)), 1);
    EXPECT_EQ(bitmap.DrawStretched(painter, 10, 0, 30, 20), 2);
    EXPECT_EQ(bitmap.DrawAt(painter, 50, 0), 2);
    painter.end();
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
    // Only the top row was drawn at the left, so the pixel below it stays white.
    EXPECT_EQ(canvas.pixel(0, 1), qRgb(255, 255, 255));
    // In the 30×20 stretch starting at x=10, point (12,15) maps to source column 0, row 1: index 7
    // % 3 = 1, which is green.
    EXPECT_EQ(canvas.pixel(12, 15), qRgb(0, 128, 0));
    EXPECT_EQ(canvas.pixel(51, 1), qRgb(0, 0, 255));  // (7 + 1) % 3
    CDIBitmap empty;
    QPainter other(&canvas);
    // A bitmap with nothing loaded draws nothing and returns 0.
    EXPECT_EQ(empty.Draw(other, QRect(0, 0, 3, 1), QRect(0, 0, 3, 1)), 0);
    other.end();
    const QString folder = QStringLiteral(QMK_UI_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    // The canvas is scaled up four times before saving, so its few pixels can be seen.
    canvas.scaled(256, 128).save(folder + QStringLiteral("/dib_bitmap.png"));
}

}  // namespace
