// Reading the EXIF values of camera pictures: 300 JPEG files of 3 MB each, laid out as a camera writes
// them (an EXIF block with IFD0, the EXIF directory, GPS, a 24 KB maker note and a 10 KB thumbnail, then
// quantisation and Huffman tables, the frame and 3 MB of scan data), half of them big-endian. Each row reads
// one file from disk through the entry point the list uses for a row (ReadItemExif) and through the
// "exif:" tags' reader without its cache (ReadExifProperties); the floor is a plain open, read and close of
// the same header bytes. `exiv2` and `exiftool -fast` read all the files in one process each, printing the
// row's values; their time is given per file, start-up included. Files stay in the page cache between rounds, as a
// folder listed twice does. Usage: metadata_exif_bench [benchmark flags]; the files are written once into the temporary
// folder.
#include "filelist/model/list_item_data.h"
#include "filelist/model/listing/folder_scan.h"
#include "filelist/model/listing/item_metadata.h"
#include "metadata/exif/exif_property_reader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Every benchmark steps through the files in turn, so consecutive iterations never read the same
// file.
constexpr int kFiles = 300;
// 3 << 20 is 3,145,728 bytes; a file of any other length is written again by CameraFiles.
constexpr qint64 kFileSize = 3 << 20;
constexpr char kMake[] = "Vanto";
// ListRow checks that this exact model string is read back.
constexpr char kModel[] = "Vanto R7 Mark II";

// One directory entry's value in the file's byte order; values over four bytes go to the data area.
struct TiffEntry {
    // The type codes used here are 1 (byte), 2 (ASCII), 3 (short), 4 (long), 5 (rational), 7
    // (undefined) and 10 (signed rational).
    uint16_t tag;
    uint16_t type;
    // Number of values of the entry's type, not bytes: one rational has count 1 and eight bytes.
    uint32_t count;
    // Already encoded in the writer's byte order; four bytes or fewer stay in the entry itself.
    QByteArray value;
};

// Encodes numbers and whole directories in one byte order; offsets it writes count from the start
// of the TIFF header.
class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : m_bigEndian(bigEndian) { }

    QByteArray Short(uint16_t v) const { return Bytes(v, 2); }
    QByteArray Long(uint32_t v) const { return Bytes(v, 4); }
    // Eight bytes, so a rational never fits inline and always goes to the data area.
    QByteArray Rational(uint32_t numerator, uint32_t denominator) const { return Long(numerator) + Long(denominator); }

    TiffEntry Ascii(uint16_t tag, const QByteArray& text) const
    {
        // The count includes the terminating NUL: "Vanto" gives count 6 and six bytes, so it goes
        // out of line.
        return {tag, 2, uint32_t(text.size() + 1), text + '\0'};
    }
    TiffEntry Shorts(uint16_t tag, std::initializer_list<uint16_t> values) const
    {
        QByteArray bytes;
        for (uint16_t v : values)
            bytes += Short(v);
        // A single short is two bytes; Directory pads it to four inline.
        return {tag, 3, uint32_t(values.size()), bytes};
    }
    TiffEntry LongEntry(uint16_t tag, uint32_t v) const { return {tag, 4, 1, Long(v)}; }
    TiffEntry Rationals(uint16_t tag, std::initializer_list<std::pair<uint32_t, uint32_t>> values,
                        bool isSigned = false) const
    {
        QByteArray bytes;
        for (const auto& [n, d] : values)
            bytes += Rational(n, d);
        return {tag, uint16_t(isSigned ? 10 : 5), uint32_t(values.size()), bytes};
    }
    TiffEntry Undefined(uint16_t tag, const QByteArray& bytes) const { return {tag, 7, uint32_t(bytes.size()), bytes}; }

    static uint32_t DirectorySize(const std::vector<TiffEntry>& entries)
    {
        // Two bytes for the entry count, twelve per entry and four for the next link, plus each
        // out-of-line value rounded up to an even length. For ifd1: 2 + 72 + 4 = 78, plus two
        // eight-byte rationals, gives 94. It must agree with Directory byte for byte, since
        // ExifBlock places every directory from these sizes before writing any.
        uint32_t size = 2 + 12 * uint32_t(entries.size()) + 4;
        for (const TiffEntry& entry : entries)
            size += entry.value.size() > 4 ? uint32_t(entry.value.size() + entry.value.size() % 2) : 0;
        return size;
    }

    // The directory placed at `at` in the block, its values after it, linking to `next`.
    QByteArray Directory(std::vector<TiffEntry> entries, uint32_t at, uint32_t next) const
    {
        // Entries are written in ascending tag order; the vector is a copy, so the caller's
        // indices are unaffected.
        std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
        QByteArray head = Short(uint16_t(entries.size()));
        QByteArray data;
        // The first out-of-line value starts right after the entry table and the next link.
        uint32_t dataAt = at + 2 + 12 * uint32_t(entries.size()) + 4;
        for (const TiffEntry& entry : entries) {
            head += Short(entry.tag) + Short(entry.type) + Long(entry.count);
            if (entry.value.size() <= 4) {
                // Inline values are left-aligned and zero-padded to four bytes.
                head += entry.value + QByteArray(4 - entry.value.size(), '\0');
                continue;
            }
            // The value's offset is where it will land: the start of the data area plus what is
            // already queued there.
            head += Long(dataAt + uint32_t(data.size()));
            data += entry.value;
            // Odd-length values get one pad byte so the next value starts on an even offset, as
            // DirectorySize assumes.
            if (entry.value.size() % 2)
                data += '\0';
        }
        return head + Long(next) + data;
    }

private:
    QByteArray Bytes(uint32_t v, int width) const
    {
        QByteArray bytes(width, '\0');
        for (int i = 0; i < width; ++i)
            bytes[m_bigEndian ? width - 1 - i : i] = char((v >> (8 * i)) & 0xFF);
        return bytes;
    }

    bool m_bigEndian;
};

// Seeded, so every run produces the same bytes; only the low byte of each 64-bit draw is kept.
QByteArray RandomBytes(qsizetype size, uint64_t seed)
{
    std::mt19937_64 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random());
    return bytes;
}

QByteArray Segment(uint8_t marker, const QByteArray& payload)
{
    // The JPEG length field counts its own two bytes and the payload, not the marker; it is
    // sixteen bits, so the payload must stay under 65,534 bytes.
    const int length = int(payload.size()) + 2;
    // Starts as four 0xFF bytes; the marker and the big-endian length overwrite bytes 1 to 3.
    QByteArray segment(4, '\xFF');
    segment[1] = char(marker);
    segment[2] = char(length >> 8);
    segment[3] = char(length & 0xFF);
    return segment + payload;
}

// The EXIF block of picture `index`: IFD0 with links to the EXIF and GPS directories, IFD1 describing the
// thumbnail that ends the block.
QByteArray ExifBlock(int index)
{
    // Odd indices are big-endian, so 150 of the 300 files are.
    const bool bigEndian = index % 2 != 0;
    const TiffWriter w(bigEndian);
    // Index 5 gives "2024:06:06 05:05:35"; days stop at 28 and hours at 23, so every date is
    // valid.
    const QByteArray when = QStringLiteral("2024:%1:%2 %3:%4:%5")
                                .arg(index % 12 + 1, 2, 10, QChar(u'0'))
                                .arg(index % 28 + 1, 2, 10, QChar(u'0'))
                                .arg(index % 24, 2, 10, QChar(u'0'))
                                .arg(index % 60, 2, 10, QChar(u'0'))
                                .arg((index * 7) % 60, 2, 10, QChar(u'0'))
                                .toLatin1();
    // Entries 11 and 12 are the well-known EXIF and GPS directory links, overwritten by index once
    // the offsets are known, so their position in this list matters.
    std::vector<TiffEntry> ifd0 {w.Ascii(0x010F, kMake),
                                 w.Ascii(0x0110, kModel),
                                 w.Shorts(0x0112, {1}),
                                 w.Rationals(0x011A, {{300, 1}}),
                                 w.Rationals(0x011B, {{300, 1}}),
                                 w.Shorts(0x0128, {2}),
                                 w.Ascii(0x0131, "Firmware 1.4.0"),
                                 w.Ascii(0x0132, when),
                                 w.Ascii(0x013B, "A. Photographer"),
                                 w.Shorts(0x0213, {2}),
                                 w.Ascii(0x8298, "Copyright 2024"),
                                 w.LongEntry(0x8769, 0),
                                 w.LongEntry(0x8825, 0)};
    // The maker note is 24 KB of random bytes seeded by the index, so each file's differs; the
    // user comment is an eight-byte character-code prefix and 256 padded characters.
    std::vector<TiffEntry> exif {
        w.Rationals(0x829A, {{1, 250}}),
        w.Rationals(0x829D, {{28, 10}}),
        w.Shorts(0x8822, {3}),
        w.Shorts(0x8827, {400}),
        w.Undefined(0x9000, "0231"),
        w.Ascii(0x9003, when),
        w.Ascii(0x9004, when),
        w.Ascii(0x9010, "+02:00"),
        w.Undefined(0x9101, QByteArray("\x01\x02\x03\x00", 4)),
        w.Rationals(0x9201, {{8, 1}}, true),
        w.Rationals(0x9202, {{297, 100}}),
        w.Rationals(0x9204, {{uint32_t(-1), 3}}, true),
        w.Rationals(0x9205, {{297, 100}}),
        w.Shorts(0x9207, {5}),
        w.Shorts(0x9209, {16}),
        w.Rationals(0x920A, {{50, 1}}),
        w.Undefined(0x927C, RandomBytes(24 * 1024, uint64_t(index))),
        w.Undefined(0x9286, QByteArray("ASCII\0\0\0", 8) + QByteArray("Harbour at dusk").leftJustified(256, ' ')),
        w.Ascii(0x9290, "42"),
        w.Ascii(0x9291, "42"),
        w.Undefined(0xA000, "0100"),
        w.Shorts(0xA001, {1}),
        w.Shorts(0xA002, {6000}),
        w.Shorts(0xA003, {4000}),
        w.Rationals(0xA20E, {{6000000, 1417}}),
        w.Rationals(0xA20F, {{4000000, 945}}),
        w.Shorts(0xA210, {2}),
        w.Shorts(0xA401, {0}),
        w.Shorts(0xA402, {0}),
        w.Shorts(0xA403, {0}),
        w.Shorts(0xA406, {0}),
        w.Ascii(0xA431, "083024001234"),
        w.Ascii(0xA434, "Vanto 24-70mm F2.8")};
    // Two entries are built by hand as type-1 bytes; both fit inline.
    std::vector<TiffEntry> gps {{0x0000, 1, 4, QByteArray("\x02\x03\x00\x00", 4)},
                                w.Ascii(0x0001, "N"),
                                w.Rationals(0x0002, {{48, 1}, {51, 1}, {2412, 100}}),
                                w.Ascii(0x0003, "E"),
                                w.Rationals(0x0004, {{2, 1}, {21, 1}, {756, 100}}),
                                {0x0005, 1, 1, QByteArray(1, '\0')},
                                w.Rationals(0x0006, {{3512, 100}}),
                                w.Rationals(0x0007, {{12, 1}, {30, 1}, {5, 1}}),
                                w.Ascii(0x001D, "2024:06:01")};
    // A start-of-image marker, 10 KB of random bytes and an end-of-image marker: 10,244 bytes.
    QByteArray thumbnail = QByteArray("\xFF\xD8", 2) + RandomBytes(10 * 1024, uint64_t(index) + 7) + "\xFF\xD9";
    // Entry 4 is the thumbnail offset, set after layout; entry 5 is the thumbnail length.
    std::vector<TiffEntry> ifd1 {w.Shorts(0x0103, {6}),          w.Rationals(0x011A, {{72, 1}}),
                                 w.Rationals(0x011B, {{72, 1}}), w.Shorts(0x0128, {2}),
                                 w.LongEntry(0x0201, 0),         w.LongEntry(0x0202, uint32_t(thumbnail.size()))};

    // The eight-byte TIFF header comes first, then IFD0, EXIF, GPS and IFD1 back to back, and the
    // thumbnail last.
    const uint32_t ifd0At = 8;
    const uint32_t exifAt = ifd0At + TiffWriter::DirectorySize(ifd0);
    const uint32_t gpsAt = exifAt + TiffWriter::DirectorySize(exif);
    const uint32_t ifd1At = gpsAt + TiffWriter::DirectorySize(gps);
    const uint32_t thumbnailAt = ifd1At + TiffWriter::DirectorySize(ifd1);
    // Each overwritten value stays four bytes, so the sizes computed above remain valid.
    ifd0[11].value = w.Long(exifAt);
    ifd0[12].value = w.Long(gpsAt);
    ifd1[4].value = w.Long(thumbnailAt);

    // Byte-order mark, the number 42, then the offset of IFD0.
    QByteArray tiff = QByteArray(bigEndian ? "MM" : "II") + w.Short(42) + w.Long(ifd0At);
    // IFD0 links to IFD1 as the next image directory; the other three end their chains with zero.
    tiff += w.Directory(ifd0, ifd0At, ifd1At);
    tiff += w.Directory(exif, exifAt, 0);
    tiff += w.Directory(gps, gpsAt, 0);
    tiff += w.Directory(ifd1, ifd1At, 0);
    tiff += thumbnail;
    // The six-byte prefix leads the APP1 payload; TIFF offsets do not count it.
    return QByteArray("Exif\0\0", 6) + tiff;
}

// Everything before the scan data: the bytes a header reader may need.
QByteArray JpegHeader(int index)
{
    QByteArray jpeg("\xFF\xD8", 2);
    // APP1 comes right after the start-of-image marker, ahead of every table.
    jpeg += Segment(0xE1, ExifBlock(index));
    for (char table = 0; table < 2; ++table)
        jpeg += Segment(0xDB, QByteArray(1, table) + RandomBytes(64, 3));
    // A fixed baseline frame segment.
    jpeg += Segment(0xC0, QByteArray("\x08\x0F\xA0\x17\x70\x03\x01\x21\x00\x02\x11\x01\x03\x11\x01", 15));
    for (char table : {'\x00', '\x10', '\x01', '\x11'})
        jpeg += Segment(0xC4, QByteArray(1, table) + QByteArray(16, '\x01') + RandomBytes(16, 5));
    jpeg += Segment(0xDA, QByteArray("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10));
    // Ends with the scan header; its length becomes headerSize, the span PlainHeaderRead reads.
    return jpeg;
}

struct CameraFile {
    QString name;
    QString path;
    // The path in the file system's encoding, for open() and the tools' command lines.
    QByteArray nativePath;
    qsizetype headerSize;
};

// Written once; a file of the wrong size is written again.
const std::vector<CameraFile>& CameraFiles()
{
    // Built on the first call only and shared by every benchmark.
    static const std::vector<CameraFile> files = [] {
        const QString folder = QDir::temp().filePath(QStringLiteral("quillmark-exif-bench"));
        QDir().mkpath(folder);
        QByteArray scan;
        std::vector<CameraFile> list;
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray header = JpegHeader(i);
            // Names run IMG_0001.JPG to IMG_0300.JPG.
            CameraFile file {QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QChar(u'0')), QString(), QByteArray(),
                             header.size()};
            file.path = folder + u'/' + file.name;
            file.nativePath = QFile::encodeName(file.path);
            QFile out(file.path);
            // A file that cannot be opened is still listed; the benchmark that reads it reports
            // the failure.
            if (out.size() != kFileSize && out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                // The 3 MiB of scan data is generated at most once and shared by every file
                // written.
                if (scan.isEmpty())
                    scan = RandomBytes(kFileSize, 11);
                out.write(header);
                // Header, scan bytes and the two-byte end marker add up to exactly kFileSize, so
                // the next run finds the right size and keeps the file.
                out.write(scan.constData(), kFileSize - header.size() - 2);
                out.write("\xFF\xD9", 2);
            }
            list.push_back(file);
        }
        return list;
    }();
    return files;
}

void ListRow(benchmark::State& state)
{
    const std::vector<CameraFile>& files = CameraFiles();
    // The readers are kept across iterations, as across the rows of one folder.
    FolderScanReaders readers;
    size_t next = 0;
    for (auto _ : state) {
        const CameraFile& file = files[next++ % files.size()];
        ListItemData record;
        ReadItemExif(readers, file.nativePath, file.name, record);
        const ListItemExtras* extras = record.FindExtras();
        // The run fails unless the row's extras exist and both the model and the aperture were
        // read from the file.
        if (!extras || extras->cameraModel != QLatin1StringView(kModel) || extras->aperture.isEmpty()) {
            state.SkipWithError("the row's EXIF values were not read");
            return;
        }
    }
}

void ExifTags(benchmark::State& state)
{
    const std::vector<CameraFile>& files = CameraFiles();
    size_t next = 0;
    for (auto _ : state) {
        ExifPropertySet set;
        // A nonzero result or an empty set both count as failure.
        if (ReadExifProperties(files[next++ % files.size()].path, set, false) != 0 || set.values.isEmpty()) {
            state.SkipWithError("the tags were not read");
            return;
        }
        benchmark::DoNotOptimize(set);
    }
}

// The least any reader pays: open, read the header bytes, close.
void PlainHeaderRead(benchmark::State& state)
{
    const std::vector<CameraFile>& files = CameraFiles();
    // Room for a header up to twice the first file's.
    std::vector<char> buffer(size_t(files.front().headerSize) * 2);
    size_t next = 0;
    for (auto _ : state) {
        const CameraFile& file = files[next++ % files.size()];
        const int fd = ::open(file.nativePath.constData(), O_RDONLY | O_CLOEXEC);
        // A short read counts as failure.
        if (fd < 0 || ::read(fd, buffer.data(), size_t(file.headerSize)) != file.headerSize) {
            state.SkipWithError("read failed");
            return;
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// One process reads every file; the time given is per file.
void RunTool(benchmark::State& state, const char* tool, const char* arguments)
{
    // Looked up on PATH; a missing tool skips the row instead of failing the run.
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
        state.SkipWithError("tool not installed (apt-get install exiv2 libimage-exiftool-perl)");
        return;
    }
    const std::vector<CameraFile>& files = CameraFiles();
    // Every path is single-quoted for the shell, and all 300 go on one command line.
    QByteArray command = QByteArray(tool) + ' ' + arguments;
    for (const CameraFile& file : files)
        command += " '" + file.nativePath + '\'';
    // Output and errors are both discarded, so printing to a terminal is not timed.
    command += " > /dev/null 2>&1";
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("tool failed");
            return;
        }
        // Wall time of the whole process divided by the file count, so start-up is spread over 300
        // files.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
                               / double(files.size()));
    }
}

}  // namespace

// The three in-process rows run as many iterations as the library chooses, each reading the next
// file.
BENCHMARK(ListRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(ExifTags)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainHeaderRead)->Unit(benchmark::kMicrosecond);
// Both tools print just the values a row shows, so that printing a maker note costs neither of them.
BENCHMARK_CAPTURE(RunTool, exiv2, "exiv2",
                  "-q -pv -K Exif.Image.Make -K Exif.Image.Model -K Exif.Image.DateTime -K Exif.Photo.DateTimeOriginal "
                  "-K Exif.Photo.DateTimeDigitized -K Exif.Photo.ExposureTime -K Exif.Photo.FNumber "
                  "-K Exif.Photo.ExposureBiasValue -K Exif.Photo.FocalLength -K Exif.Photo.UserComment")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK_CAPTURE(RunTool, exiftool_fast, "exiftool",
                  "-fast -q -s -Make -Model -ModifyDate -DateTimeOriginal -CreateDate -ExposureTime -FNumber "
                  "-ExposureCompensation -FocalLength -UserComment")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3)
    ->UseManualTime();

// Supplies main, which parses the benchmark flags and runs every registered row.
BENCHMARK_MAIN();
