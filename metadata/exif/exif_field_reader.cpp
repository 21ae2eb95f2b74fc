/*
 * Fills an ExifFieldRecord from a JPEG or TIFF file. For a JPEG, CollectJpegMetadata scans the
 * sections before the image data for the EXIF block, an XMP packet and the frame size. The EXIF
 * block, or any other file as a whole, is read as TIFF by ReadTiffFields. Its DirectoryWalker
 * walks IFD0, follows links into the Exif, GPS and Interoperability directories, and stores each
 * known tag into the record. XMP found along the way is read last, and the returned bits tell
 * which sources produced fields.
 */
#include "metadata/exif/exif_field_reader.h"

#include "metadata/exif/jpeg_exif_reader.h"
#include "metadata/exif/tiff_structure.h"
#include "metadata/exif/xmp_field_reader.h"
#include "metadata/io/buffered_reader.h"
#include "metadata/text/legacy_text.h"

#include <cstring>

// Which tag feeds which field:
//   IFD0: 256/257 ImageWidth/ImageHeight, 258 BitsPerSample, 270 ImageDescription, 271 Make, 272 Model,
//         274 Orientation, 315 Artist, 282/283 XResolution/YResolution, 296 ResolutionUnit, 305 Software, 306 DateTime,
//         33432 Copyright, 700 the XMP packet of a TIFF file; links 34665 (Exif IFD) and 34853 (GPS IFD).
//   Exif IFD: 33434 ExposureTime, 33437 FNumber, 34850 ExposureProgram, 34855 ISOSpeedRatings,
//         36867 DateTimeOriginal, 36868 DateTimeDigitized, 37377 ShutterSpeedValue, 37378 ApertureValue,
//         37379 BrightnessValue, 37380 ExposureBiasValue, 37382 SubjectDistance, 37383 MeteringMode,
//         37384 LightSource, 37385 Flash, 37386 FocalLength, 37521 SubSecTimeOriginal,
//         40962/40963 PixelX/YDimension (replace ImageWidth/ImageHeight), 41486/41487 LensInfo.FocalPlaneX/
//         YResolution, 41488 LensInfo.FocalPlaneResolutionUnit, 41988 LensInfo.DigitalZoomRatio,
//         41989 LensInfo.FocalLengthIn35mm, 42033 SerialNumber, 42034 LensSpecification (LensInfo.
//         FocalLengthMin, FocalLengthMax, FStopMin, FStopMax), 42035 LensInfo.Make, 42036 LensInfo.Model;
//         link 40965 (Interoperability IFD).
//   Interoperability IFD: 4097/4098 RelatedImageWidth/RelatedImageHeight.
//   GPS IFD: 1-4 latitude and longitude with their N/S and E/W references, 5 AltitudeRef (1: below sea
//         level, which makes the altitude negative), 6 Altitude, 7 GPSTimeStamp ("HH:MM:SS"),
//         11 GPSDOP, 18 GPSMapDatum, 29 GPSDateStamp, 30 GPSDifferential.

namespace {

// Upper bound on sections scanned, so a file made of endless small sections cannot keep the loop
// going.
constexpr int kMaxJpegSections = 1000;
constexpr size_t kMaxText = 4096;
// 4 << 20 is 4 MiB, the most bytes taken from an XMP tag.
constexpr size_t kMaxXmp = 4 << 20;
// The 28-character namespace plus its terminating NUL, 29 bytes, which begin an XMP APP1 section.
const QByteArray kXmpSignature("http://ns.adobe.com/xap/1.0/", 29);

enum class DirectoryKind { Main, Exif, Gps, Interop };

struct JpegMetadata {
    QByteArray exif;
    QByteArray xmp;
    uint32_t frameWidth = 0, frameHeight = 0;
};

// The first EXIF block, the first XMP packet and the frame size among the sections before the compressed
// image.
JpegMetadata CollectJpegMetadata(const RegularFile& file)
{
    JpegMetadata found;
    BufferedReader in(file);
    if (in.ReadByte() != 0xFF || in.ReadByte() != 0xD8)
        return found;
    for (int section = 0; section < kMaxJpegSections; ++section) {
        int marker = in.ReadByte();
        // Reading repeats while the byte is 0xFF, which covers the marker prefix and any fill, at
        // most 16 more times. A byte still 0xFF after that ends the scan.
        for (int padding = 0; marker == 0xFF && padding < 16; ++padding)
            marker = in.ReadByte();
        // Start of scan (0xDA) or end of image (0xD9) ends the metadata sections, as does a
        // negative value from reading past the end.
        if (marker < 0 || marker == 0xFF || marker == 0xDA || marker == 0xD9)
            break;
        uint8_t lengthBytes[2];
        if (!in.Read(lengthBytes, 2))
            break;
        // The length counts its own two bytes: 0x0010 leaves 14 bytes of data.
        const int length = lengthBytes[0] << 8 | lengthBytes[1];
        if (length < 2)
            break;
        QByteArray data(length - 2, '\0');
        if (!in.Read(data.data(), static_cast<size_t>(data.size())))
            break;
        // A frame header starts with the sample precision byte, then height and width as
        // big-endian 16-bit values. A later frame header replaces an earlier one's size.
        if (IsJpegStartOfFrame(marker) && data.size() >= 5) {
            const auto* frame = reinterpret_cast<const uint8_t*>(data.constData());
            found.frameHeight = uint32_t(frame[1]) << 8 | frame[2];
            found.frameWidth = uint32_t(frame[3]) << 8 | frame[4];
        }
        if (marker != 0xE1)
            continue;
        // Only APP1 (0xE1) sections carry EXIF or XMP. Each kind is taken from the first section
        // found, with its signature stripped.
        if (found.exif.isEmpty() && data.startsWith(QByteArray("Exif\0\0", 6)))
            found.exif = data.mid(6);
        else if (found.xmp.isEmpty() && data.startsWith(kXmpSignature))
            found.xmp = data.mid(kXmpSignature.size());
    }
    return found;
}

class DirectoryWalker {
public:
    DirectoryWalker(const TiffStructure& tiff, ExifFieldRecord& record) : m_tiff(tiff), m_record(record) { }

    void Walk(uint64_t position, DirectoryKind kind, int depth);
    QByteArray xmp;

private:
    // A value the structure cannot give reads as 0.
    double Number(const TiffEntry& entry, uint32_t index = 0) const { return m_tiff.Number(entry, index).value_or(0); }
    // Out of range counts as absent.
    uint16_t Short(const TiffEntry& entry) const { return m_tiff.Integer<uint16_t>(entry).value_or(0); }
    uint32_t Long(const TiffEntry& entry) const { return m_tiff.Integer<uint32_t>(entry).value_or(0); }
    int8_t AltitudeRef(const TiffEntry& entry) const;
    QString GpsTime(const TiffEntry& entry) const;
    QString Text(const TiffEntry& entry) const
    {
        const QByteArray bytes = m_tiff.Text(entry, kMaxText);
        return LegacyBytesToText(bytes.constData(), static_cast<size_t>(bytes.size())).trimmed();
    }
    double Degrees(const TiffEntry& entry) const
    {
        // Degrees, minutes and seconds as three numbers: 52, 30 and 36 give 52 + 0.5 + 0.01 =
        // 52.51.
        return Number(entry, 0) + Number(entry, 1) / 60 + Number(entry, 2) / 3600;
    }
    void Follow(const TiffEntry& entry, DirectoryKind kind, int depth);

    void Main(const TiffEntry& entry, int depth);
    void Exif(const TiffEntry& entry, int depth);
    void Gps(const TiffEntry& entry, char& latitudeRef, char& longitudeRef, bool& hasLatitude, bool& hasLongitude);

    const TiffStructure& m_tiff;
    ExifFieldRecord& m_record;
    TiffWalkGuard m_guard;
};

void DirectoryWalker::Follow(const TiffEntry& entry, DirectoryKind kind, int depth)
{
    // Writers store the link as LONG, IFD (type 13) or, rarely, SHORT; anything else is no link.
    if (entry.type != 3 && entry.type != 4 && entry.type != 13)
        return;
    // The walk goes one level deeper only when the guard admits this offset at that depth.
    const std::optional<uint32_t> offset = m_tiff.Integer<uint32_t>(entry);
    if (offset && m_guard.Enter(*offset, depth + 1))
        Walk(*offset, kind, depth + 1);
}

// A BYTE as the standard has it, or UNDEFINED as some writers store it; values past int8 count as absent.
int8_t DirectoryWalker::AltitudeRef(const TiffEntry& entry) const
{
    if (entry.type == 7) {
        const QByteArray bytes = m_tiff.Bytes(entry, 1);
        // A byte above 127 would turn negative as int8, so it reads as 0 instead.
        return bytes.isEmpty() || quint8(bytes[0]) > 127 ? 0 : static_cast<int8_t>(bytes[0]);
    }
    return m_tiff.Integer<int8_t>(entry).value_or(0);
}

// "HH:MM:SS", or with hundredths when the seconds are not whole; absent when a part is out of range.
QString DirectoryWalker::GpsTime(const TiffEntry& entry) const
{
    if (entry.count < 3)
        return QString();
    const std::optional<int> hours = m_tiff.Integer<int>(entry, 0);
    const std::optional<int> minutes = m_tiff.Integer<int>(entry, 1);
    const double seconds = Number(entry, 2);
    // Hour 24 and a second of 60 pass the checks. The negated comparisons also reject a NaN
    // seconds value.
    if (!hours || !minutes || *hours < 0 || *hours > 24 || *minutes < 0 || *minutes > 59 || !(seconds >= 0)
        || !(seconds < 61))
        return QString();
    const int wholeSeconds = static_cast<int>(seconds);
    // A whole second prints without a fraction. 10, 5 and 7.5 give "10:05:07.50", where %05.2f
    // pads the seconds to five characters.
    return seconds == wholeSeconds ? QString::asprintf("%02d:%02d:%02d", *hours, *minutes, wholeSeconds)
                                   : QString::asprintf("%02d:%02d:%05.2f", *hours, *minutes, seconds);
}

void DirectoryWalker::Walk(uint64_t position, DirectoryKind kind, int depth)
{
    std::vector<TiffEntry> entries;
    if (!m_tiff.ReadDirectory(position, 0, entries))
        return;
    // References default to north and east and are kept per directory. The signs are applied only
    // after every entry is seen, whatever the tag order.
    char latitudeRef = 'N', longitudeRef = 'E';
    bool hasLatitude = false, hasLongitude = false;
    for (const TiffEntry& entry : entries) {
        switch (kind) {
        case DirectoryKind::Main:
            Main(entry, depth);
            break;
        case DirectoryKind::Exif:
            Exif(entry, depth);
            break;
        case DirectoryKind::Gps:
            Gps(entry, latitudeRef, longitudeRef, hasLatitude, hasLongitude);
            break;
        case DirectoryKind::Interop:
            if (entry.tag == 4097)
                m_record.RelatedImageWidth = Long(entry);
            else if (entry.tag == 4098)
                m_record.RelatedImageHeight = Long(entry);
            break;
        }
    }
    if (kind == DirectoryKind::Gps) {
        auto& geo = m_record.GeoLocation;
        if (latitudeRef == 'S')
            geo.Latitude = -geo.Latitude;
        if (longitudeRef == 'W')
            geo.Longitude = -geo.Longitude;
        // A position counts only when both coordinates had at least three values.
        geo.hasLatLon = hasLatitude && hasLongitude;
        if (geo.AltitudeRef == 1)
            geo.Altitude = -geo.Altitude;
    }
}

void DirectoryWalker::Main(const TiffEntry& entry, int depth)
{
    ExifFieldRecord& r = m_record;
    switch (entry.tag) {
    case 256:
        r.ImageWidth = Long(entry);
        break;
    case 257:
        r.ImageHeight = Long(entry);
        break;
    case 258:
        r.BitsPerSample = Short(entry);
        break;
    case 270:
        r.ImageDescription = Text(entry);
        break;
    case 271:
        r.Make = Text(entry);
        break;
    case 272:
        r.Model = Text(entry);
        break;
    case 274:
        r.Orientation = Short(entry);
        break;
    case 282:
        r.XResolution = Number(entry);
        break;
    case 283:
        r.YResolution = Number(entry);
        break;
    case 296:
        r.ResolutionUnit = Short(entry);
        break;
    case 305:
        r.Software = Text(entry);
        break;
    case 306:
        r.DateTime = Text(entry);
        break;
    case 315:
        r.Artist = Text(entry);
        break;
    case 700:
        // Kept as raw bytes up to kMaxXmp; ReadTiffFields hands it to the caller only when it is
        // not empty.
        xmp = m_tiff.Bytes(entry, kMaxXmp);
        break;
    case 33432:
        r.Copyright = Text(entry);
        break;
    case 34665:
        // A link is followed where its entry stands, so tags met in the linked directory overwrite
        // fields already set, such as ImageWidth from tag 40962.
        Follow(entry, DirectoryKind::Exif, depth);
        break;
    case 34853:
        Follow(entry, DirectoryKind::Gps, depth);
        break;
    default:
        break;
    }
}

void DirectoryWalker::Exif(const TiffEntry& entry, int depth)
{
    ExifFieldRecord& r = m_record;
    switch (entry.tag) {
    case 33434:
        r.ExposureTime = Number(entry);
        break;
    case 33437:
        r.FNumber = Number(entry);
        break;
    case 34850:
        r.ExposureProgram = Short(entry);
        break;
    case 34855:
        r.ISOSpeedRatings = Short(entry);
        break;
    case 36867:
        r.DateTimeOriginal = Text(entry);
        break;
    case 36868:
        r.DateTimeDigitized = Text(entry);
        break;
    case 37377:
        r.ShutterSpeedValue = Number(entry);
        break;
    case 37378:
        r.ApertureValue = Number(entry);
        break;
    case 37379:
        r.BrightnessValue = Number(entry);
        break;
    case 37380:
        r.ExposureBiasValue = Number(entry);
        break;
    case 37382:
        r.SubjectDistance = Number(entry);
        break;
    case 37383:
        r.MeteringMode = Short(entry);
        break;
    case 37384:
        r.LightSource = Short(entry);
        break;
    case 37385:
        r.Flash = Short(entry);
        break;
    case 37386:
        r.FocalLength = Number(entry);
        break;
    case 37521:
        r.SubSecTimeOriginal = Text(entry);
        break;
    case 40962:
        r.ImageWidth = Long(entry);
        break;
    case 40963:
        r.ImageHeight = Long(entry);
        break;
    case 40965:
        Follow(entry, DirectoryKind::Interop, depth);
        break;
    case 41486:
        r.LensInfo.FocalPlaneXResolution = Number(entry);
        break;
    case 41487:
        r.LensInfo.FocalPlaneYResolution = Number(entry);
        break;
    case 41488:
        r.LensInfo.FocalPlaneResolutionUnit = Short(entry);
        break;
    case 41988:
        r.LensInfo.DigitalZoomRatio = Number(entry);
        break;
    case 41989:
        r.LensInfo.FocalLengthIn35mm = Number(entry);
        break;
    case 42033:
        r.SerialNumber = Text(entry);
        break;
    case 42034:
        // One entry holds four values read by index 0 to 3; a missing one reads as 0.
        r.LensInfo.FocalLengthMin = Number(entry, 0);
        r.LensInfo.FocalLengthMax = Number(entry, 1);
        r.LensInfo.FStopMin = Number(entry, 2);
        r.LensInfo.FStopMax = Number(entry, 3);
        break;
    case 42035:
        r.LensInfo.Make = Text(entry);
        break;
    case 42036:
        r.LensInfo.Model = Text(entry);
        break;
    default:
        break;
    }
}

void DirectoryWalker::Gps(const TiffEntry& entry, char& latitudeRef, char& longitudeRef, bool& hasLatitude,
                          bool& hasLongitude)
{
    auto& geo = m_record.GeoLocation;
    switch (entry.tag) {
    case 1:
        // append supplies the default when the text is empty: "s" gives 'S', and an empty text
        // gives 'N'.
        latitudeRef = m_tiff.Text(entry, 2).left(1).toUpper().append('N').at(0);
        break;
    case 2:
        geo.Latitude = Degrees(entry);
        // The degrees are stored even with fewer than three values, but only three or more count
        // as a latitude.
        hasLatitude = entry.count >= 3;
        break;
    case 3:
        longitudeRef = m_tiff.Text(entry, 2).left(1).toUpper().append('E').at(0);
        break;
    case 4:
        geo.Longitude = Degrees(entry);
        hasLongitude = entry.count >= 3;
        break;
    case 5:
        geo.AltitudeRef = AltitudeRef(entry);
        break;
    case 6:
        geo.Altitude = Number(entry);
        geo.hasAltitude = entry.count >= 1;
        break;
    case 7:
        geo.GPSTimeStamp = GpsTime(entry);
        break;
    case 11:
        geo.GPSDOP = Number(entry);
        break;
    case 18:
        geo.GPSMapDatum = Text(entry);
        break;
    case 29:
        geo.GPSDateStamp = Text(entry);
        break;
    case 30:
        geo.GPSDifferential = Short(entry);
        break;
    default:
        break;
    }
}

bool ReadTiffFields(const TiffByteSource& source, ExifFieldRecord& record, QByteArray& xmp)
{
    uint8_t header[2];
    // II marks little-endian and MM big-endian byte order.
    if (!source.Read(0, header, 2) || (std::memcmp(header, "II", 2) != 0 && std::memcmp(header, "MM", 2) != 0))
        return false;
    const TiffStructure tiff(source, header[0] == 'I');
    const std::optional<uint32_t> first = tiff.ReadUInt32(4);
    // Bytes 2 and 3 must hold 42, and bytes 4 to 7 hold the offset of the first directory, both
    // read in the byte order just chosen.
    if (tiff.ReadUInt16(2) != 42 || !first)
        return false;
    DirectoryWalker walker(tiff, record);
    walker.Walk(*first, DirectoryKind::Main, 0);
    // An XMP packet from the file's own tag replaces the caller's only when one was found.
    if (!walker.xmp.isEmpty())
        xmp = walker.xmp;
    return true;
}

}  // namespace

unsigned ReadExifFields(const RegularFile& file, ExifFieldRecord& record)
{
    // The record is cleared first, so fields of an earlier file do not survive a read that finds
    // less.
    record = ExifFieldRecord();
    uint8_t start[2] = {};
    // A file shorter than two bytes gives 0.
    if (!file.ReadExactAt(0, start, 2))
        return 0;

    QByteArray xmp;
    if (start[0] == 0xFF && start[1] == 0xD8) {
        const JpegMetadata found = CollectJpegMetadata(file);
        // The EXIF block is read from memory, so its TIFF offsets count from the start of the
        // block, just after the "Exif" header.
        const MemoryByteSource block(reinterpret_cast<const uint8_t*>(found.exif.constData()),
                                     static_cast<size_t>(found.exif.size()));
        if (!found.exif.isEmpty() && ReadTiffFields(block, record, xmp))
            record.sources |= ExifFieldRecord::kFromExif;
        // An XMP section in the JPEG replaces any packet taken from the EXIF block's tag 700.
        if (!found.xmp.isEmpty())
            xmp = found.xmp;
        // The frame size is recorded even when no EXIF block was found.
        record.FrameWidth = found.frameWidth;
        record.FrameHeight = found.frameHeight;
    } else if (ReadTiffFields(FileByteSource(file), record, xmp)) {
        record.sources |= ExifFieldRecord::kFromExif;
    }
    // XMP is read after the EXIF fields and adds its bit only when ReadXmpFields reports success.
    if (!xmp.isEmpty() && ReadXmpFields(xmp, record))
        record.sources |= ExifFieldRecord::kFromXmp;
    return record.sources;
}
