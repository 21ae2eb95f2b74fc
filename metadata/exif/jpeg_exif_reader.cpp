/*
 * Scans a JPEG file's markers from the start-of-image marker up to the first start-of-scan,
 * reading each segment whole. It keeps the frame size, the first COM comment and the fields of
 * EXIF APP1 segments in a JpegImageInfo, either the caller's or one the reader owns. Open must
 * succeed before Decode, which clears the info and the error text on each run. EXIF segments are
 * handed to TiffStructure and walked directory by directory under a TiffWalkGuard. The getters
 * format the stored numbers and decode the stored bytes afterwards.
 */
#include "metadata/exif/jpeg_exif_reader.h"

#include "metadata/exif/exif_date.h"
#include "metadata/exif/exif_number_text.h"
#include "metadata/exif/exif_tags.h"
#include "metadata/exif/exif_user_comment.h"
#include "metadata/exif/tiff_structure.h"
#include "metadata/io/buffered_reader.h"
#include "metadata/text/legacy_text.h"

#include <cmath>
#include <cstring>

namespace {

// Counts only the segments that are kept: APP0, non-EXIF APP1 and repeated COM segments take their
// count back.
constexpr int kMaxSections = 100;
// Decode fails on the seventh 0xFF fill byte in a row before a marker.
constexpr int kMaxPadding = 7;
// Includes the two length bytes, so at most 998 comment bytes are read.
constexpr qsizetype kMaxCommentSectionBytes = 1000;
// The TIFF structure of an EXIF block starts after the length, "Exif" and two zero bytes.
constexpr qsizetype kExifBlockStart = 8;
// An entry with more components is skipped, not fatal.
constexpr uint32_t kMaxComponents = 65536;

}  // namespace

bool IsJpegStartOfFrame(int marker)
{
    // The SOF markers of the JPEG standard; C4, C8 and CC lie in the range but are not frame
    // headers and are excluded.
    return (marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC5 && marker <= 0xC7)
           || (marker >= 0xC9 && marker <= 0xCB) || (marker >= 0xCD && marker <= 0xCF);
}

CJpegExifReader::CJpegExifReader(JpegImageInfo* info)
    : m_ownInfo(info ? nullptr : std::make_unique<JpegImageInfo>()), m_info(info ? info : m_ownInfo.get())
{
    Clear();
}

CJpegExifReader::~CJpegExifReader() = default;

bool CJpegExifReader::Open(const QString& path)
{
    return m_file.Open(path) == RegularFile::OpenResult::Opened;
}

bool CJpegExifReader::Open(const QByteArray& nativePath)
{
    return m_file.Open(nativePath) == RegularFile::OpenResult::Opened;
}

void CJpegExifReader::Close()
{
    m_file.Close();
}

void CJpegExifReader::Clear()
{
    m_errorText.clear();
    m_bigEndian = false;
    m_sectionCount = 0;
    m_commentSeen = false;
    *m_info = JpegImageInfo();
}

bool CJpegExifReader::Fail(const char* text)
{
    m_errorText = text;
    m_sectionCount = 0;
    return false;
}

bool CJpegExifReader::Decode()
{
    if (!m_file.IsOpen())
        return false;
    Clear();

    BufferedReader in(m_file);
    // A file not starting with FF D8 fails without setting an error text.
    if (in.ReadByte() != 0xFF || in.ReadByte() != 0xD8)
        return false;

    for (;;) {
        int marker = 0;
        for (int padding = 0;; ++padding) {
            marker = in.ReadByte();
            if (marker < 0)
                return Fail("Premature end of file?");
            if (marker != 0xFF)
                break;
            if (padding + 1 >= kMaxPadding)
                return Fail("Too many padding unsigned chars");
        }

        uint8_t lengthBytes[2];
        if (!in.Read(lengthBytes, 2))
            return Fail("Premature end of file?");
        // The big-endian length counts its own two bytes, so a length below 2 is invalid and the
        // section buffer keeps them at offsets 0 and 1.
        const int length = lengthBytes[0] << 8 | lengthBytes[1];
        if (length < 2)
            return Fail("Invalid marker");
        QByteArray section(length, '\0');
        std::memcpy(section.data(), lengthBytes, 2);
        if (!in.Read(section.data() + 2, static_cast<size_t>(length - 2)))
            return Fail("Premature end of file?");
        ++m_sectionCount;

        if (IsJpegStartOfFrame(marker)) {
            ReadStartOfFrame(section);
        } else if (marker == 0xD9) {
            return Fail("No image in jpeg!");
        } else if (marker == 0xDA) {
            // The scan data follows, and nothing after it is read; reaching it is the only
            // successful end.
            m_sectionCount = 0;
            return true;
        } else if (marker == 0xE1) {
            if (section.mid(2, 4) == "Exif")
                ReadExifBlock(section);
            else
                --m_sectionCount;
        } else if (marker == 0xFE) {
            // Only the first COM segment is stored; later ones are read past and not counted.
            if (!m_commentSeen)
                ReadCommentSection(section);
            else
                --m_sectionCount;
            m_commentSeen = true;
        } else if (marker == 0xE0) {
            --m_sectionCount;
        }

        if (m_sectionCount >= kMaxSections)
            return Fail("Too many sections in jpg file");
    }
}

void CJpegExifReader::ReadStartOfFrame(const QByteArray& section)
{
    if (section.size() < 7)
        return;
    const auto* d = reinterpret_cast<const uint8_t*>(section.constData());
    // After the length comes one precision byte, then the big-endian height at bytes 3 and 4 and
    // the width at 5 and 6.
    m_info->height = d[3] << 8 | d[4];
    m_info->width = d[5] << 8 | d[6];
}

// Keeps printable bytes, LF and TAB; a CR before an LF is dropped; anything else becomes "?".
void CJpegExifReader::ReadCommentSection(const QByteArray& section)
{
    const qsizetype end = std::min(section.size(), kMaxCommentSectionBytes);
    QByteArray comment;
    comment.reserve(end);
    for (qsizetype i = 2; i < end; ++i) {
        const auto c = static_cast<uint8_t>(section[i]);
        if (c == '\r' && i + 1 < end && section[i + 1] == '\n')
            continue;
        comment.append(c > 31 || c == '\n' || c == '\t' ? static_cast<char>(c) : '?');
    }
    m_info->comment = comment;
}

void CJpegExifReader::ReadExifBlock(const QByteArray& section)
{
    // An EXIF block drops any COM comment read before it, leaving only its own user comment if it
    // has one.
    m_info->comment.clear();
    if (section.size() < kExifBlockStart || std::memcmp(section.constData() + 2, "Exif\0\0", 6) != 0) {
        m_errorText = "Incorrect Exif header";
        return;
    }
    const auto* block = reinterpret_cast<const uint8_t*>(section.constData()) + kExifBlockStart;
    const size_t blockLength = static_cast<size_t>(section.size() - kExifBlockStart);
    if (blockLength < 2 || (std::memcmp(block, "II", 2) != 0 && std::memcmp(block, "MM", 2) != 0)) {
        m_errorText = "Invalid Exif alignment marker.";
        return;
    }
    // II marks little-endian and MM big-endian; the order also decides how a UNICODE user comment
    // is read.
    m_bigEndian = block[0] == 'M';

    const MemoryByteSource source(block, blockLength);
    const TiffStructure tiff(source, !m_bigEndian);
    // Offsets inside the block are relative to the TIFF header, where 42 and the first directory's
    // offset follow the byte-order mark.
    const std::optional<uint16_t> magic = tiff.ReadUInt16(2);
    const std::optional<uint32_t> firstOffset = tiff.ReadUInt32(4);
    if (magic != 42 || !firstOffset) {
        m_errorText = "Invalid Exif start (1)";
        return;
    }
    TiffWalkGuard guard;
    if (guard.Enter(*firstOffset, 0))
        WalkExifDirectory(tiff, *firstOffset, 0, guard);
}

void CJpegExifReader::StoreDate(int64_t& field, const QByteArray& text)
{
    field = ParseExifDateTime(text, 1970, 1971);
    // latestDate keeps the largest of the three parsed dates, whichever tag it came from.
    if (field > m_info->latestDate)
        m_info->latestDate = field;
}

bool CJpegExifReader::WalkExifDirectory(const TiffStructure& block, uint64_t start, int depth, TiffWalkGuard& guard)
{
    const uint64_t blockEnd = block.Source().Size();
    const std::optional<uint16_t> count = block.ReadUInt16(start);
    if (!count) {
        m_errorText = "Illegally sized directory";
        return false;
    }
    const uint64_t directoryEnd = TiffStructure::NextLinkPosition(start, *count);
    // The directory is accepted when its 4-byte next link fits, or when it ends exactly at, or two
    // bytes before, the block's end.
    if (directoryEnd + 4 > blockEnd && directoryEnd + 2 != blockEnd && directoryEnd != blockEnd) {
        m_errorText = "Illegally sized directory";
        return false;
    }

    std::vector<TiffEntry> entries;
    block.ReadDirectory(start, 0, entries);
    for (const TiffEntry& entry : entries) {
        // Valid TIFF types run to 12; a higher code ends this directory's walk.
        if (entry.type > 12) {
            m_errorText = "Illegal format code in EXIF dir";
            return false;
        }
        if (entry.count > kMaxComponents) {
            m_errorText = "Illegal number of components for tag";
            continue;
        }
        if (entry.byteCount > 4 && !block.ValueInSource(entry)) {
            m_errorText = "Illegal pointer offset value in EXIF.";
            return false;
        }

        // Computed for every entry; non-numeric ones give 0.
        const double number = block.Number(entry).value_or(0.0);
        switch (entry.tag) {
        case kTagMake:
            // Texts are capped: 31 bytes for the make, 39 for the model, 19 for each date.
            m_info->cameraMake = block.Text(entry, 31);
            break;
        case kTagModel:
            m_info->cameraModel = block.Text(entry, 39);
            break;
        case kTagDateTime:
            StoreDate(m_info->dateTime, block.Text(entry, 19));
            break;
        case kTagDateTimeOriginal:
            StoreDate(m_info->dateTimeOriginal, block.Text(entry, 19));
            break;
        case kTagDateTimeDigitized:
            StoreDate(m_info->dateTimeDigitized, block.Text(entry, 19));
            break;
        case kTagExposureTime:
            m_info->exposureTime = static_cast<float>(number);
            break;
        case kTagFNumber:
            m_info->fNumber = static_cast<float>(number);
            break;
        case kTagShutterSpeed:
            // The shutter speed is APEX: 1/2^Tv seconds, so Tv 8 gives 1/256 s; used only when no
            // exposure time was read before it.
            if (m_info->exposureTime == 0)
                m_info->exposureTime = static_cast<float>(1.0 / std::exp2(number));
            break;
        case kTagApertureValue:
        case kTagMaxAperture:
            // APEX aperture: f = 2^(Av/2), so Av 3 gives about 2.83; the maximum aperture serves
            // too, whichever comes first without an FNumber before it.
            if (m_info->fNumber == 0)
                m_info->fNumber = static_cast<float>(std::exp2(number * 0.5));
            break;
        case kTagExposureBias:
            m_info->exposureBias = static_cast<float>(number);
            break;
        case kTagFocalLength:
            m_info->focalLength = static_cast<float>(number);
            break;
        case kTagUserComment:
            m_info->comment = ExtractUserComment(block.Bytes(entry, entry.byteCount), m_bigEndian);
            break;
        case kTagExifIfd:
        case kTagInteropIfd: {
            const uint64_t link = entry.rawValue;
            // A bad link ends the current directory, leaving its later entries unread.
            if (link >= blockEnd) {
                m_errorText = "Illegal subdirectory link";
                return false;
            }
            // A directory already walked (a loop) is skipped; a failure inside ends only that walk.
            if (guard.Enter(link, depth + 1))
                WalkExifDirectory(block, link, depth + 1, guard);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

QString CJpegExifReader::GetAperture() const
{
    return FormatApertureText(m_info->fNumber);
}

QString CJpegExifReader::GetExposure() const
{
    // Shows the reciprocal of the stored seconds, so 1/256 s from a shutter speed of 8 gives
    // "256".
    return FormatExposureText(m_info->exposureTime);
}

QString CJpegExifReader::GetExposureBias() const
{
    return FormatExposureBiasText(m_info->exposureBias);
}

QString CJpegExifReader::GetFocalLength() const
{
    return FormatFocalLengthText(m_info->focalLength);
}

QString CJpegExifReader::GetCameraMake() const
{
    // Make, model and comment are kept as raw bytes and decoded only when asked for.
    return LegacyBytesToText(m_info->cameraMake.constData(), static_cast<size_t>(m_info->cameraMake.size()));
}

QString CJpegExifReader::GetCameraModel() const
{
    return LegacyBytesToText(m_info->cameraModel.constData(), static_cast<size_t>(m_info->cameraModel.size()));
}

QString CJpegExifReader::GetComment() const
{
    return LegacyBytesToText(m_info->comment.constData(), static_cast<size_t>(m_info->comment.size()));
}
