/*
 * Decodes TIFF numbers in the chosen byte order and reads directories and entry values through a
 * TiffByteSource, which bounds every read by its size. ReadDirectory turns 12-byte entries into
 * TiffEntry records with a resolved value position, which Number, Bytes and Text then read.
 * TiffWalkGuard records the visited directory positions of one walk.
 */
#include "metadata/exif/tiff_structure.h"

#include <algorithm>
#include <bit>
#include <cstring>

uint32_t TiffStructure::TypeSize(uint16_t type)
{
    static constexpr uint32_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    // Unknown types map to size 0, which gives a byte count of 0 and makes Number return empty.
    return type < std::size(kSizes) ? kSizes[type] : 0;
}

uint16_t TiffStructure::Combine16(const uint8_t* b) const
{
    return m_littleEndian ? static_cast<uint16_t>(b[0] | b[1] << 8) : static_cast<uint16_t>(b[0] << 8 | b[1]);
}

uint32_t TiffStructure::Combine32(const uint8_t* b) const
{
    return m_littleEndian ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24
                          : uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

std::optional<uint16_t> TiffStructure::ReadUInt16(uint64_t position) const
{
    uint8_t b[2];
    if (!m_source.Read(position, b, 2))
        return std::nullopt;
    return Combine16(b);
}

std::optional<uint32_t> TiffStructure::ReadUInt32(uint64_t position) const
{
    uint8_t b[4];
    if (!m_source.Read(position, b, 4))
        return std::nullopt;
    return Combine32(b);
}

uint64_t TiffStructure::NextLinkPosition(uint64_t directoryPosition, uint16_t entryCount)
{
    // 2 bytes of count, then 12 bytes per entry: 5 entries at 100 put the link at 162.
    return directoryPosition + 2 + 12 * uint64_t(entryCount);
}

bool TiffStructure::ReadDirectory(uint64_t position, uint64_t offsetBase, std::vector<TiffEntry>& entries) const
{
    entries.clear();
    const std::optional<uint16_t> count = ReadUInt16(position);
    if (!count)
        return false;
    const uint64_t first = position + 2;
    // Clamps the count to the entries that fit: with 100 bytes and the directory at 10, 88 bytes
    // remain, so at most 7 entries are read even if the count says 500.
    const uint64_t available = first <= m_source.Size() ? (m_source.Size() - first) / 12 : 0;
    const size_t usable = static_cast<size_t>(std::min<uint64_t>(*count, available));
    std::vector<uint8_t> raw(usable * 12);
    // All entries come in one read, and a failed read fails the whole directory.
    if (usable > 0 && !m_source.Read(first, raw.data(), raw.size()))
        return false;

    entries.reserve(usable);
    for (size_t i = 0; i < usable; ++i) {
        const uint8_t* e = raw.data() + 12 * i;
        TiffEntry entry;
        entry.tag = Combine16(e);
        entry.type = Combine16(e + 2);
        entry.count = Combine32(e + 4);
        entry.rawValue = Combine32(e + 8);
        entry.byteCount = uint64_t(entry.count) * TypeSize(entry.type);
        // Values over 4 bytes lie at offsetBase plus the stored offset; smaller ones sit in the
        // entry's own last four bytes.
        entry.valuePosition = entry.byteCount > 4 ? offsetBase + entry.rawValue : first + 12 * i + 8;
        entries.push_back(entry);
    }
    return true;
}

bool TiffStructure::ValueInSource(const TiffEntry& entry) const
{
    return m_source.Contains(entry.valuePosition, entry.byteCount);
}

std::optional<double> TiffStructure::Number(const TiffEntry& entry, uint32_t index) const
{
    const uint32_t size = TypeSize(entry.type);
    if (size == 0 || index >= entry.count)
        return std::nullopt;
    uint8_t b[8];
    // 8 bytes hold the largest component, a rational or a double.
    if (!m_source.Read(entry.valuePosition + uint64_t(index) * size, b, size))
        return std::nullopt;
    switch (entry.type) {
    case 1:
        return b[0];
    case 3:
        return Combine16(b);
    case 4:
    case 13:
        return Combine32(b);
    case 5: {
        const uint32_t denominator = Combine32(b + 4);
        // A rational is the numerator followed by the denominator, each 32 bits.
        return denominator == 0 ? 0.0 : double(Combine32(b)) / denominator;
    }
    case 6:
        return static_cast<int8_t>(b[0]);
    case 8:
        return static_cast<int16_t>(Combine16(b));
    case 9:
        return static_cast<int32_t>(Combine32(b));
    case 10: {
        const auto denominator = static_cast<int32_t>(Combine32(b + 4));
        return denominator == 0 ? 0.0 : double(static_cast<int32_t>(Combine32(b))) / denominator;
    }
    case 11:
        return std::bit_cast<float>(Combine32(b));
    case 12: {
        const uint64_t first = Combine32(b), second = Combine32(b + 4);
        // The two 32-bit halves are read in file order; in little-endian files the second one
        // holds the high bits.
        return std::bit_cast<double>(m_littleEndian ? second << 32 | first : first << 32 | second);
    }
    default:
        return std::nullopt;
    }
}

QByteArray TiffStructure::Bytes(const TiffEntry& entry, size_t maxLength) const
{
    if (entry.valuePosition > m_source.Size())
        return QByteArray();
    // Length is the smallest of byte count, cap and the bytes left after the value position, so a
    // value running past the end comes back shortened, not empty.
    const uint64_t length = std::min<uint64_t>({entry.byteCount, maxLength, m_source.Size() - entry.valuePosition});
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    if (!m_source.Read(entry.valuePosition, bytes.data(), static_cast<size_t>(length)))
        return QByteArray();
    return bytes;
}

QByteArray TiffStructure::Text(const TiffEntry& entry, size_t maxLength) const
{
    QByteArray text = Bytes(entry, maxLength);
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

bool TiffWalkGuard::Enter(uint64_t position, int depth)
{
    // Depth and count are checked before recording, so a refused directory is not marked visited;
    // the result of insert rejects a position seen before.
    if (depth > kMaxDepth || m_visited.size() >= kMaxDirectories)
        return false;
    return m_visited.insert(position).second;
}
