/*
 * Builds EXIF test files byte by byte. TiffBuilder collects directories of entries. Layout then
 * computes where each directory will start, and Build writes the header, then each directory's
 * entry table followed by the values too long for an entry. Because offsets are known before
 * writing, links and next pointers can refer to directories added later. The JPEG helpers wrap the
 * TIFF bytes in an APP1 section inside a minimal JPEG with start, scan and end markers.
 */
#include "exif_fixtures.h"

#include <QDateTime>

// Indexes follow the order of addition, so the first directory is 0 and is written first.
int TiffBuilder::AddDirectory()
{
    m_directories.append(Directory());
    return static_cast<int>(m_directories.size() - 1);
}

QByteArray TiffBuilder::U16(uint16_t v) const
{
    QByteArray b(2, '\0');
    // Little-endian puts the low byte first: 42 becomes 2A 00, and big-endian gives 00 2A.
    b[m_littleEndian ? 0 : 1] = static_cast<char>(v & 0xFF);
    b[m_littleEndian ? 1 : 0] = static_cast<char>(v >> 8);
    return b;
}

QByteArray TiffBuilder::U32(uint32_t v) const
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[m_littleEndian ? i : 3 - i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

void TiffBuilder::AddAscii(int dir, uint16_t tag, const QByteArray& text)
{
    // Type 2 is ASCII, and the count includes the terminator: "abc" gives a count of 4.
    const QByteArray data = text + '\0';
    m_directories[dir].entries.append(Entry {tag, 2, static_cast<uint32_t>(data.size()), data, {}});
}

void TiffBuilder::AddUndefined(int dir, uint16_t tag, const QByteArray& bytes)
{
    // Type 7 is UNDEFINED; the count is the byte count and the bytes are kept as given.
    m_directories[dir].entries.append(Entry {tag, 7, static_cast<uint32_t>(bytes.size()), bytes, {}});
}

void TiffBuilder::AddRational(int dir, uint16_t tag, uint32_t numerator, uint32_t denominator)
{
    // Type 5 is RATIONAL: two 32-bit words, 8 bytes, so it always lands outside the entry.
    m_directories[dir].entries.append(Entry {tag, 5, 1, U32(numerator) + U32(denominator), {}});
}

void TiffBuilder::AddRationals(int dir, uint16_t tag, const QList<std::pair<uint32_t, uint32_t>>& values)
{
    QByteArray data;
    for (const auto& [numerator, denominator] : values)
        data += U32(numerator) + U32(denominator);
    m_directories[dir].entries.append(Entry {tag, 5, static_cast<uint32_t>(values.size()), data, {}});
}

void TiffBuilder::AddSignedRational(int dir, uint16_t tag, int32_t numerator, int32_t denominator)
{
    // Type 10 is SRATIONAL. The casts keep the two's-complement bits, so -1 is written as FF FF FF
    // FF.
    m_directories[dir].entries.append(
        Entry {tag, 10, 1, U32(static_cast<uint32_t>(numerator)) + U32(static_cast<uint32_t>(denominator)), {}});
}

void TiffBuilder::AddShort(int dir, uint16_t tag, uint16_t value)
{
    // Type 3 is SHORT: two bytes, padded to four in Build.
    m_directories[dir].entries.append(Entry {tag, 3, 1, U16(value), {}});
}

void TiffBuilder::AddLink(int dir, uint16_t tag, const QList<int>& targets, uint16_t type)
{
    // The data stays empty; EntryData fills in the target offsets once Layout knows them.
    m_directories[dir].entries.append(Entry {tag, type, static_cast<uint32_t>(targets.size()), {}, targets});
}

void TiffBuilder::AddRaw(int dir, uint16_t tag, uint16_t type, uint32_t count, uint32_t valueOrOffset)
{
    // A raw entry writes rawValue as its four value bytes and gets no space in Layout, so type and
    // count may claim data that is not there.
    Entry e {tag, type, count, {}, {}};
    e.raw = true;
    e.rawValue = valueOrOffset;
    m_directories[dir].entries.append(e);
}

QByteArray TiffBuilder::EntryData(const Entry& e, const QList<uint32_t>& offsets) const
{
    // Entries without links return their stored data unchanged.
    if (e.links.isEmpty())
        return e.data;
    QByteArray data;
    for (int target : e.links)
        data += U32(offsets[target]);
    return data;
}

// Each directory is followed by the values that do not fit in their entries.
QList<uint32_t> TiffBuilder::Layout() const
{
    QList<uint32_t> offsets;
    // The header takes 8 bytes: byte order 2, magic 2, first offset 4.
    uint32_t position = 8;
    for (const Directory& d : m_directories) {
        offsets.append(position);
        // A 2-byte count, 12 bytes per entry and a 4-byte next pointer: three entries take 2 + 36
        // + 4 = 42 bytes.
        position += 2 + 12 * static_cast<uint32_t>(d.entries.size()) + 4;
        for (const Entry& e : d.entries) {
            // A link holds 4 bytes per target. Values of 4 bytes or fewer sit in the entry; larger
            // ones follow the table, and an 8-byte rational adds 8.
            const uint32_t size = e.links.isEmpty() ? static_cast<uint32_t>(e.data.size()) : 4 * e.links.size();
            if (!e.raw && size > 4)
                position += size;
        }
    }
    return offsets;
}

uint32_t TiffBuilder::DirectoryOffset(int dir) const
{
    // The whole layout is computed again on each call.
    return Layout()[dir];
}

QByteArray TiffBuilder::Build() const
{
    const QList<uint32_t> offsets = Layout();
    QByteArray out = (m_littleEndian ? QByteArray("II") : QByteArray("MM")) + U16(42)
                     + U32(m_directories.isEmpty() ? 0 : offsets[0]);
    for (int i = 0; i < m_directories.size(); ++i) {
        const Directory& d = m_directories[i];
        // This directory's out-of-line values begin right after its own table, the same place
        // Layout counted them.
        uint32_t dataPosition = offsets[i] + 2 + 12 * static_cast<uint32_t>(d.entries.size()) + 4;
        QByteArray table = U16(static_cast<uint16_t>(d.entries.size()));
        QByteArray values;
        for (const Entry& e : d.entries) {
            table += U16(e.tag) + U16(e.type) + U32(e.count);
            if (e.raw) {
                table += U32(e.rawValue);
                // Raw entries skip EntryData and the values area, which matches Layout reserving
                // nothing for them.
                continue;
            }
            const QByteArray data = EntryData(e, offsets);
            if (data.size() <= 4) {
                // Short values are left-aligned in the four value bytes and padded with zeros.
                table += data + QByteArray(4 - data.size(), '\0');
            } else {
                table += U32(dataPosition);
                values += data;
                dataPosition += static_cast<uint32_t>(data.size());
            }
        }
        // A next of -1 writes 0, which ends the chain.
        table += U32(d.next >= 0 ? offsets[d.next] : 0);
        out += table + values;
    }
    return out;
}

QByteArray JpegSection(uint8_t marker, const QByteArray& payload)
{
    // The length counts its own two bytes but not the marker: a 10-byte payload gives 12.
    const int length = static_cast<int>(payload.size()) + 2;
    QByteArray s;
    s.append('\xFF').append(static_cast<char>(marker));
    s.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    return s + payload;
}

QByteArray ExifApp1(const QByteArray& tiff)
{
    // The explicit size 6 keeps both zero bytes, which a plain literal would cut at the first
    // zero.
    return JpegSection(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray JpegWithSections(const QList<QByteArray>& sections)
{
    // Start of image.
    QByteArray jpeg("\xFF\xD8", 2);
    for (const QByteArray& s : sections)
        jpeg += s;
    // A scan header, then filler bytes and the end-of-image marker, so a reader finds a complete
    // file shape.
    jpeg += JpegSection(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    jpeg += QByteArray(64, '\x55') + QByteArray("\xFF\xD9", 2);
    return jpeg;
}

int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // Interpreted in the machine's local zone, so the result changes with the zone the tests run
    // in.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

QByteArray CameraJpeg(const QByteArray& make)
{
    // Big-endian byte order, with the Exif directory linked from the first one.
    TiffBuilder tiff(false);
    const int ifd0 = tiff.AddDirectory();
    const int exif = tiff.AddDirectory();
    tiff.AddAscii(ifd0, 271, make);
    tiff.AddShort(ifd0, 274, 6);
    tiff.AddLink(ifd0, 34665, {exif});
    // 28/10 gives the f-number 2.8.
    tiff.AddRational(exif, 33437, 28, 10);
    tiff.AddShort(exif, 40962, 4000);
    tiff.AddShort(exif, 40963, 3000);
    return JpegWithSections({ExifApp1(tiff.Build())});
}
