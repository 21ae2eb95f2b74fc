#pragma once

#include "metadata/exif/tiff_byte_source.h"

#include <QByteArray>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <vector>

// One 12-byte directory entry, with where its value lies in the source.
struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    // The entry's last four bytes as a 32-bit number: the value's offset when it does not fit in them.
    uint32_t rawValue = 0;
    uint64_t byteCount = 0;
    uint64_t valuePosition = 0;
};

// Reads the numbers, directories and values of a TIFF structure in its byte order. Every read is checked
// against the end of the source; nothing is read outside it.
class TiffStructure {
public:
    TiffStructure(const TiffByteSource& source, bool littleEndian) : m_source(source), m_littleEndian(littleEndian) { }

    const TiffByteSource& Source() const { return m_source; }
    bool IsBigEndian() const { return !m_littleEndian; }

    // Sizes of the TIFF types 1 to 12 and of 13 (an IFD offset); other types have size 0.
    static uint32_t TypeSize(uint16_t type);

    std::optional<uint16_t> ReadUInt16(uint64_t position) const;
    std::optional<uint32_t> ReadUInt32(uint64_t position) const;

    // Reads the entry count at `position` and the entries that lie inside the source. Values stored out of
    // line are located at `offsetBase` plus their offset. False when not even the count can be read.
    bool ReadDirectory(uint64_t position, uint64_t offsetBase, std::vector<TiffEntry>& entries) const;
    // Where the link to the next directory follows the entries.
    static uint64_t NextLinkPosition(uint64_t directoryPosition, uint16_t entryCount);

    bool ValueInSource(const TiffEntry& entry) const;
    // The component at `index`, read by the entry's type: integers, rationals (0 for a zero denominator),
    // floats and doubles. Empty for a text or undefined type, or when the value lies outside the source.
    std::optional<double> Number(const TiffEntry& entry, uint32_t index = 0) const;
    // The same component truncated to an integer of type T; empty when absent, not a number or out of T's
    // range, so that a hostile value never wraps into a plausible one.
    template <typename T> std::optional<T> Integer(const TiffEntry& entry, uint32_t index = 0) const
    {
        const std::optional<double> value = Number(entry, index);
        if (!value || !(*value > double(std::numeric_limits<T>::min()) - 1)
            || !(*value < double(std::numeric_limits<T>::max()) + 1))
            return std::nullopt;
        return static_cast<T>(*value);
    }
    // Up to `maxLength` of the value's bytes, bounded by its byte count and the source.
    QByteArray Bytes(const TiffEntry& entry, size_t maxLength) const;
    // The same, cut at the first zero byte.
    QByteArray Text(const TiffEntry& entry, size_t maxLength) const;

private:
    uint16_t Combine16(const uint8_t* b) const;
    uint32_t Combine32(const uint8_t* b) const;

    const TiffByteSource& m_source;
    bool m_littleEndian;
};

// Bounds the walk over linked directories of a damaged or hostile file: no directory twice, limited
// nesting, limited count.
class TiffWalkGuard {
public:
    static constexpr int kMaxDepth = 6;
    static constexpr size_t kMaxDirectories = 32;

    bool Enter(uint64_t position, int depth);

private:
    std::set<uint64_t> m_visited;
};
