/*
 * Checks the TIFF header of the open file, then walks the chain of top-level directories and the
 * EXIF and sub-directories they point to, storing each known tag's value as it is met. One
 * TiffWalkGuard bounds the whole walk, and the getters format the stored values.
 */
#include "metadata/exif/tiff_exif_reader.h"

#include "metadata/exif/exif_date.h"
#include "metadata/exif/exif_number_text.h"
#include "metadata/exif/exif_tags.h"
#include "metadata/exif/exif_user_comment.h"
#include "metadata/exif/tiff_structure.h"
#include "metadata/text/legacy_text.h"

#include <cmath>

namespace {

constexpr size_t kMaxDateBytes = 20;
constexpr size_t kMaxUserCommentBytes = 1000;

}  // namespace

bool CTiffExifReader::Open(const QString& path)
{
    return m_file.Open(path) == RegularFile::OpenResult::Opened;
}

bool CTiffExifReader::Open(const QByteArray& nativePath)
{
    return m_file.Open(nativePath) == RegularFile::OpenResult::Opened;
}

void CTiffExifReader::Close()
{
    m_file.Close();
}

void CTiffExifReader::ClearValues()
{
    m_dateTimeOriginal = m_dateTimeDigitized = m_dateTime = m_latestDate = 0;
    m_comment.clear();
    m_fNumber = m_exposureTime = m_focalLength = m_exposureBias = 0;
}

bool CTiffExifReader::Read()
{
    if (!m_file.IsOpen())
        return false;
    // Cleared before the header checks, so a non-TIFF file never shows the previous file's values.
    ClearValues();

    const FileByteSource source(m_file);
    // Both byte-order marks have two equal bytes, so either byte order reads them as the same
    // number.
    const TiffStructure probe(source, true);
    const std::optional<uint16_t> order = probe.ReadUInt16(0);
    if (order != 0x4949 && order != 0x4D4D)
        return true;
    const TiffStructure tiff(source, order == 0x4949);
    // 42 must follow the byte-order mark; anything else ends the read with empty values.
    if (tiff.ReadUInt16(2) != 42)
        return true;
    WalkChain(tiff);
    return true;
}

void CTiffExifReader::WalkChain(const TiffStructure& tiff)
{
    TiffWalkGuard guard;
    // The first directory's offset sits at byte 4; each later one is at the link after the
    // previous directory's entries.
    uint64_t linkPosition = 4;
    for (;;) {
        const std::optional<uint32_t> offset = tiff.ReadUInt32(linkPosition);
        // An offset of 0 ends the chain, and the guard refuses a directory seen before, so links
        // cannot loop.
        if (!offset || *offset == 0 || !guard.Enter(*offset, 0))
            return;
        linkPosition = WalkDirectory(tiff, *offset, 0, guard);
        if (linkPosition == 0)
            return;
    }
}

uint64_t CTiffExifReader::WalkDirectory(const TiffStructure& tiff, uint64_t position, int depth, TiffWalkGuard& guard)
{
    std::vector<TiffEntry> entries;
    if (!tiff.ReadDirectory(position, 0, entries))
        return 0;

    for (const TiffEntry& entry : entries) {
        // Text and unknown types give no number, so a numeric tag stored that way reads 0.
        const double number = tiff.Number(entry).value_or(0.0);
        switch (entry.tag) {
        case kTagDateTime:
            StoreDate(m_dateTime, tiff.Text(entry, kMaxDateBytes));
            break;
        case kTagDateTimeOriginal:
            StoreDate(m_dateTimeOriginal, tiff.Text(entry, kMaxDateBytes));
            break;
        case kTagDateTimeDigitized:
            StoreDate(m_dateTimeDigitized, tiff.Text(entry, kMaxDateBytes));
            break;
        case kTagSubIfds:
        case kTagExifIfd:
            // The guard caps the number of directories, so a giant count stops early.
            for (uint32_t i = 0; i < entry.count && i < TiffWalkGuard::kMaxDirectories; ++i) {
                // The offsets are 4 bytes each in a row; a single 4-byte offset fits the entry and
                // lies inline in it.
                const std::optional<uint32_t> offset = tiff.ReadUInt32(entry.valuePosition + 4 * uint64_t(i));
                if (!offset)
                    break;
                if (guard.Enter(*offset, depth + 1))
                    WalkDirectory(tiff, *offset, depth + 1, guard);
            }
            break;
        case kTagExposureTime:
            m_exposureTime = static_cast<float>(number);
            break;
        case kTagFNumber:
            m_fNumber = static_cast<float>(number);
            break;
        case kTagApertureValue:
        case kTagMaxAperture:
            // APEX value to f-number, 2^(v/2): a value of 4 gives f/4. This only fills an empty
            // f-number; an FNumber entry later in the list still overwrites it.
            if (m_fNumber == 0)
                m_fNumber = static_cast<float>(std::exp2(number * 0.5));
            break;
        case kTagExposureBias:
            m_exposureBias = static_cast<float>(number);
            break;
        case kTagFocalLength:
            m_focalLength = static_cast<float>(number);
            break;
        case kTagUserComment:
            m_comment = ExtractUserComment(tiff.Bytes(entry, kMaxUserCommentBytes), tiff.IsBigEndian());
            break;
        default:
            break;
        }
    }
    const std::optional<uint16_t> count = tiff.ReadUInt16(position);
    // The link follows every entry the count claims, even ones past the end: 10 entries at 8 put
    // it at 130, and an unreadable link ends WalkChain.
    return count ? TiffStructure::NextLinkPosition(position, *count) : 0;
}

void CTiffExifReader::StoreDate(int64_t& field, const QByteArray& text)
{
    // m_latestDate keeps the largest date any tag stored during this read, starting from 0.
    field = ParseExifDateTime(text, 1900, 1970);
    if (field > m_latestDate)
        m_latestDate = field;
}

QString CTiffExifReader::GetAperture() const
{
    return FormatApertureText(m_fNumber);
}

QString CTiffExifReader::GetExposure() const
{
    return FormatExposureText(m_exposureTime);
}

QString CTiffExifReader::GetExposureBias() const
{
    return FormatExposureBiasText(m_exposureBias);
}

QString CTiffExifReader::GetFocalLength() const
{
    return FormatFocalLengthText(m_focalLength);
}

QString CTiffExifReader::GetComment() const
{
    return LegacyBytesToText(m_comment.constData(), static_cast<size_t>(m_comment.size()));
}
