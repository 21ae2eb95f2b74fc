/*
 * Keeps a bitmap as two byte arrays: the info block (header plus colour table) and the bottom-up
 * pixel rows, with a flag for whether rows sit at 4-byte strides or packed. Load reads a BMP
 * through its file header and checks the info header before any pixels are allocated.
 * CreateFromBitmap builds the same layout from a QImage. Both end by rebuilding the palette from
 * the colour table, which ToImage uses to expand indexed pixels to RGB. Save pads the rows first
 * and writes the file header, info and pixels in that order. All the Draw methods go through
 * ToImage.
 */
#include "ui/dib_bitmap.h"

#include "platform/file_read.h"
#include "platform/file_write.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 kBitmapFileType = 19778;  // "BM"
// Far past any bitmap the program shows; a larger file is not read at all.
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;
// Byte offsets of fields inside the 40-byte info header.
constexpr int kWidthField = 4;
constexpr int kHeightField = 8;
constexpr int kPlanesField = 12;
constexpr int kBitCountField = 14;
constexpr int kCompressionField = 16;
constexpr int kImageSizeField = 20;
constexpr int kColoursUsedField = 32;
constexpr quint32 kUncompressed = 0;

bool isSupportedBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

quint32 readUInt32(const char* data)
{
    return qFromLittleEndian<quint32>(data);
}

// The header is sound when the pixel rows it describes can be held and drawn.
bool isSoundHeader(const QByteArray& header)
{
    // Fields are read as signed values, so a negative height fails the check below.
    const auto field = [&header](int offset) { return qint32(readUInt32(header.constData() + offset)); };
    const int width = field(kWidthField);
    const int height = field(kHeightField);
    const int bits = qFromLittleEndian<quint16>(header.constData() + kBitCountField);
    if (width <= 0 || height <= 0 || width > CDIBitmap::kMaxDimension || height > CDIBitmap::kMaxDimension)
        return false;
    if (!isSupportedBitCount(bits) || quint32(field(kCompressionField)) != kUncompressed)
        return false;
    // The row stride is rounded up to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes, and stride times height must fit in kMaxPixelBytes. qint64 keeps width * bits from
    // overflowing at 32768 * 32.
    const qint64 stride = ((qint64(width) * bits + 31) / 32) * 4;
    return stride * height <= CDIBitmap::kMaxPixelBytes;
}

}  // namespace

CBmpPalette::CBmpPalette(const CDIBitmap& bitmap)
{
    const QByteArray table = bitmap.GetColourTable();
    // The count is capped by the bytes the table actually holds, so a colours-used value larger
    // than the table cannot read past it.
    const int count = std::min(bitmap.GetPaletteEntries(), int(table.size() / 4));
    m_entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const uchar*>(table.constData()) + i * 4;
        // Table entries are stored as blue, green, red and a spare byte.
        m_entries.append(qRgb(entry[2], entry[1], entry[0]));
    }
}

CDIBitmap::CDIBitmap() = default;

CDIBitmap::~CDIBitmap() = default;

quint32 CDIBitmap::headerField(int offset) const
{
    // Fields read as 0 while the info is shorter than a header, as after Clear.
    return m_info.size() >= kHeaderSize ? readUInt32(m_info.constData() + offset) : 0;
}

void CDIBitmap::setHeaderField(int offset, quint32 value)
{
    if (m_info.size() >= kHeaderSize)
        qToLittleEndian(value, m_info.data() + offset);
}

int CDIBitmap::GetWidth() const
{
    return qint32(headerField(kWidthField));
}
int CDIBitmap::GetHeight() const
{
    return qint32(headerField(kHeightField));
}

int CDIBitmap::GetBitCount() const
{
    return m_info.size() >= kHeaderSize ? qFromLittleEndian<quint16>(m_info.constData() + kBitCountField) : 0;
}

QByteArray CDIBitmap::GetColourTable() const
{
    return m_info.size() > kHeaderSize ? m_info.mid(kHeaderSize) : QByteArray();
}

int CDIBitmap::GetPaletteEntries() const
{
    const quint32 used = headerField(kColoursUsedField);
    // A nonzero colours-used field wins, capped at 256 entries (1,024 table bytes / 4). Otherwise
    // indexed depths default to 2 to the power of bits, for example 16 for 4 bits, and deeper
    // bitmaps have none.
    if (used != 0)
        return int(std::min<quint32>(used, kMaxColourTableSize / 4));
    const int bits = GetBitCount();
    return bits > 0 && bits <= 8 ? 1 << bits : 0;
}

int CDIBitmap::GetColourCount() const
{
    switch (GetBitCount()) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

int CDIBitmap::PackedRowSize() const
{
    const qint64 bits = qint64(GetWidth()) * GetBitCount();
    // Bytes for one unpadded row, rounded up: width 5 at 1 bit gives (5 - 1) / 8 + 1 = 1 byte. A
    // zero width or depth gives 0.
    return bits > 0 ? int((bits - 1) / 8 + 1) : 0;
}

int CDIBitmap::PaddedRowSize() const
{
    // Rounds the packed size up to a multiple of 4, so 5 bytes become 8.
    return (PackedRowSize() + 3) & ~3;
}

void CDIBitmap::Clear()
{
    m_info.clear();
    m_bits.clear();
    m_palette.reset();
    m_padded = false;
}

bool CDIBitmap::Load(const QString& path)
{
    // Reads at most kMaxFileBytes, then parses from memory so that the stream Load does all the
    // checks.
    FileReadResult read = ReadRegularFile(path, kMaxFileBytes);
    if (!read.ok())
        return false;
    QBuffer file(&read.bytes);
    file.open(QIODevice::ReadOnly);
    return Load(file);
}

bool CDIBitmap::Load(QIODevice& file)
{
    // Any earlier bitmap is dropped first, so a failed load leaves the object empty.
    Clear();
    // File offsets count from where the bitmap starts, so it can sit inside a larger stream.
    const qint64 start = file.pos();
    const QByteArray fileHeader = file.read(kFileHeaderSize);
    if (fileHeader.size() != kFileHeaderSize || qFromLittleEndian<quint16>(fileHeader.constData()) != kBitmapFileType)
        return false;
    const QByteArray header = file.read(kHeaderSize);
    // Only the 40-byte header size is accepted; other header sizes fail.
    if (header.size() != kHeaderSize || readUInt32(header.constData()) != quint32(kHeaderSize)
        || !isSoundHeader(header))
        return false;
    // The pixel offset from the file header must lie past both headers.
    const quint32 offset = readUInt32(fileHeader.constData() + 10);
    if (offset < quint32(kFileHeaderSize + kHeaderSize))
        return false;

    // The colour table lies between the header and the pixels; whatever of its 1,024 bytes the
    // file does not hold stays black.
    QByteArray info = header;
    // At most 1,024 bytes are read from the gap between header and pixels: an offset of 54 + 64
    // reads 64 table bytes and pads 960 zeros.
    const qint64 tableBytes = std::min<qint64>(kMaxColourTableSize, offset - kFileHeaderSize - kHeaderSize);
    QByteArray table = file.read(tableBytes);
    table.resize(kMaxColourTableSize, '\0');
    info += table;

    // The info is stored before the pixel read because PaddedRowSize and GetHeight read their
    // values from it.
    m_info = info;
    const qint64 rows = qint64(PaddedRowSize()) * GetHeight();
    // For seekable files, an offset past the end fails before the seek; sequential files rely on
    // the seek and the read length.
    if ((!file.isSequential() && start + offset > file.size()) || !file.seek(start + offset)) {
        Clear();
        return false;
    }
    const QByteArray bits = file.read(rows);
    // A short pixel area fails the whole load rather than keeping partial rows.
    if (bits.size() != rows) {
        Clear();
        return false;
    }
    m_bits = bits;
    m_padded = true;
    CreatePalette();
    return true;
}

bool CDIBitmap::CreateFromBitmap(const QImage& image)
{
    // Images larger than kMaxDimension in either direction are refused before anything changes.
    if (image.isNull() || image.width() > kMaxDimension || image.height() > kMaxDimension)
        return false;
    // Depths of 8 or less stay indexed: 1-bit images keep their depth and other indexed ones
    // become 8-bit. Everything else is converted to RGB888 and written as 24 bits.
    const bool indexed = image.depth() <= 8;
    QImage source = indexed ? image : image.convertToFormat(QImage::Format_RGB888);
    if (indexed && source.format() != QImage::Format_Indexed8 && source.depth() != 1)
        source = source.convertToFormat(QImage::Format_Indexed8);
    const int bits = indexed ? source.depth() : 24;
    // Only indexed depths carry a table: 256 entries, or 1,024 bytes, for 8 bits.
    const int tableEntries = bits <= 8 ? 1 << bits : 0;

    QByteArray info(kHeaderSize + tableEntries * 4, '\0');
    qToLittleEndian<quint32>(kHeaderSize, info.data());
    qToLittleEndian<qint32>(source.width(), info.data() + kWidthField);
    qToLittleEndian<qint32>(source.height(), info.data() + kHeightField);
    qToLittleEndian<quint16>(1, info.data() + kPlanesField);
    qToLittleEndian<quint16>(quint16(bits), info.data() + kBitCountField);
    const QList<QRgb> colours = source.colorTable();
    for (int i = 0; i < std::min<int>(tableEntries, colours.size()); ++i) {
        uchar* entry = reinterpret_cast<uchar*>(info.data()) + kHeaderSize + i * 4;
        entry[0] = uchar(qBlue(colours[i]));
        entry[1] = uchar(qGreen(colours[i]));
        entry[2] = uchar(qRed(colours[i]));
    }
    // Stride example: 10 pixels at 24 bits give (240 + 31) / 32 * 4 = 32 bytes per row.
    const int stride = ((source.width() * bits + 31) / 32) * 4;
    qToLittleEndian<quint32>(quint32(stride * source.height()), info.data() + kImageSizeField);

    QByteArray pixels(qint64(stride) * source.height(), '\0');
    const int packed = (source.width() * bits + 7) / 8;
    for (int row = 0; row < source.height(); ++row) {
        // Image row 0 is the top, so it goes to the last stride of the buffer, which keeps the
        // rows bottom-up.
        char* target = pixels.data() + qint64(source.height() - 1 - row) * stride;
        const uchar* line = source.constScanLine(row);
        if (bits == 24) {
            for (int x = 0; x < source.width(); ++x) {
                // RGB888 stores red first while the bitmap wants blue first, so the bytes are
                // swapped.
                target[x * 3] = char(line[x * 3 + 2]);
                target[x * 3 + 1] = char(line[x * 3 + 1]);
                target[x * 3 + 2] = char(line[x * 3]);
            }
        } else {
            // Indexed rows copy only their packed bytes; the padding keeps its zeros.
            std::memcpy(target, line, packed);
        }
    }
    // The old bitmap is replaced only here, once the new info and pixels are complete.
    Clear();
    m_info = info;
    m_bits = pixels;
    // The rows were written at 4-byte strides already.
    m_padded = true;
    CreatePalette();
    return true;
}

bool CDIBitmap::LoadFromResource(const QString& name)
{
    // Names without the ":/" prefix get it, so "logo.bmp" is looked up as ":/logo.bmp".
    const QString path = name.startsWith(QLatin1String(":/")) ? name : QStringLiteral(":/") + name;
    QImage image;
    if (!QFile::exists(path) || !image.load(path))
        return false;
    return CreateFromBitmap(image);
}

void CDIBitmap::CreatePalette()
{
    m_palette.reset();
    // Only indexed depths get a palette; deeper bitmaps keep it null, and ToImage reads their
    // colours straight from the pixels.
    if (GetBitCount() > 0 && GetBitCount() <= 8)
        m_palette = std::make_unique<CBmpPalette>(*this);
}

void CDIBitmap::PadRows()
{
    const int packed = PackedRowSize();
    const int padded = PaddedRowSize();
    const int height = GetHeight();
    // Bits that are already padded, and bitmaps without rows, are left alone.
    if (m_padded || packed <= 0 || height <= 0)
        return;
    // Last row first, so that no row is overwritten before it has moved.
    m_bits.resize(qint64(padded) * height, '\0');
    for (int row = height - 1; row >= 0; --row)
        std::memmove(m_bits.data() + qint64(row) * padded, m_bits.constData() + qint64(row) * packed, packed);
    m_padded = true;
}

void CDIBitmap::PackRows()
{
    const int packed = PackedRowSize();
    const int padded = PaddedRowSize();
    const int height = GetHeight();
    // Packing runs from the first row to the last, since each row moves to a lower or equal
    // position. The bits must hold at least all the padded rows.
    if (!m_padded || packed <= 0 || height <= 0 || m_bits.size() < qint64(padded) * height)
        return;
    for (int row = 0; row < height; ++row)
        std::memmove(m_bits.data() + qint64(row) * packed, m_bits.constData() + qint64(row) * padded, packed);
    m_bits.resize(qint64(packed) * height);
    m_padded = false;
}

bool CDIBitmap::Save(const QString& path)
{
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    return Save(file) && SaveFileWhole(path, bytes).ok();
}

bool CDIBitmap::Save(QIODevice& file)
{
    if (m_info.size() < kHeaderSize || m_bits.isEmpty())
        return false;
    PadRows();
    // Saved files carry 0 in the image-size field.
    setHeaderField(kImageSizeField, 0);
    // Only GetColourCount entries are written, clipped to the table held, so a 24-bit bitmap
    // writes no table and an 8-bit one at most 1,024 bytes.
    const int tableBytes = std::min<int>(4 * GetColourCount(), m_info.size() - kHeaderSize);
    const qint64 pixelBytes = qint64(PaddedRowSize()) * GetHeight();
    // The pixels start right after the table: 14 + 40 + 1,024 = 1,078 for 8 bits, and 54 for 24
    // bits.
    const quint32 offset = quint32(kFileHeaderSize + kHeaderSize + tableBytes);

    char fileHeader[kFileHeaderSize] = {};
    qToLittleEndian<quint16>(kBitmapFileType, fileHeader);
    // The total file size goes at offset 2 and the pixel offset at offset 10.
    qToLittleEndian<quint32>(quint32(offset + pixelBytes), fileHeader + 2);
    qToLittleEndian<quint32>(offset, fileHeader + 10);
    return file.write(fileHeader, kFileHeaderSize) == kFileHeaderSize
           && file.write(m_info.constData(), kHeaderSize + tableBytes) == kHeaderSize + tableBytes
           && file.write(m_bits.constData(), std::min<qint64>(pixelBytes, m_bits.size()))
                  == std::min<qint64>(pixelBytes, m_bits.size());
}

QImage CDIBitmap::ToImage() const
{
    const int width = GetWidth();
    const int height = GetHeight();
    const int bits = GetBitCount();
    // Rows are read at whatever stride the bits currently have, padded or packed.
    const int stride = m_padded ? PaddedRowSize() : PackedRowSize();
    if (width <= 0 || height <= 0 || !isSupportedBitCount(bits) || m_bits.size() < qint64(stride) * height)
        return QImage();
    const QList<QRgb> palette = m_palette ? m_palette->Entries() : QList<QRgb>();
    // Indices past the palette paint black instead of reading out of range.
    const auto colourAt = [&palette](int index) { return index < palette.size() ? palette[index] : qRgb(0, 0, 0); };

    QImage image(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        // The storage is bottom-up, so image row 0 comes from the last stored row.
        const auto* line = reinterpret_cast<const uchar*>(m_bits.constData()) + qint64(height - 1 - row) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < width; ++x) {
            switch (bits) {
            case 1:
                // Bit 7 of each byte is the leftmost pixel: x = 9 reads bit 6 of byte 1.
                out[x] = colourAt((line[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // Even pixels take the high nibble and odd pixels the low one.
                out[x] = colourAt((line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
                break;
            case 8:
                out[x] = colourAt(line[x]);
                break;
            case 16: {
                const int v = line[x * 2] | (line[x * 2 + 1] << 8);
                // Each channel has five bits, with red in bits 10 to 14, scaled to 0 to 255: 31
                // becomes 255 and 16 becomes 131.
                out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            case 24:
                out[x] = qRgb(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
                break;
            default:
                // The 32-bit case ignores the fourth byte of each pixel.
                out[x] = qRgb(line[x * 4 + 2], line[x * 4 + 1], line[x * 4]);
                break;
            }
        }
    }
    return image;
}

int CDIBitmap::Draw(QPainter& painter, const QRect& destination, const QRect& source) const
{
    const QImage image = ToImage();
    if (image.isNull())
        return 0;
    // The source's bottom edge anchors the rows, as in a bottom-up bitmap.
    const QRect part =
        QRect(source.left(), source.bottom() + 1 - destination.height(), destination.width(), destination.height())
            .intersected(image.rect());
    if (part.isEmpty())
        return 0;
    // The drawing shifts by as much as clipping moved the start, so pixels land where they would
    // have without clipping.
    const QPoint shift = part.topLeft() - QPoint(source.left(), source.bottom() + 1 - destination.height());
    painter.drawImage(destination.topLeft() + shift, image, part);
    return part.height();
}

int CDIBitmap::DrawStretched(QPainter& painter, int x, int y, int width, int height) const
{
    const QImage image = ToImage();
    if (image.isNull())
        return 0;
    painter.drawImage(QRect(x, y, width, height), image);
    // Returns the bitmap's own height, not the stretched height.
    return image.height();
}

int CDIBitmap::DrawAt(QPainter& painter, int x, int y) const
{
    // Draws at the bitmap's natural size.
    return DrawStretched(painter, x, y, GetWidth(), GetHeight());
}
