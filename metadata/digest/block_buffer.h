#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t LoadBigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The 64-byte block framing shared by MD5, SHA-1 and SHA-256: collects input into whole blocks for a
// compression function `compress(const uint8_t* blocks, size_t blockCount)` and pads the last one.
struct BlockBuffer {
    uint8_t pending[64];
    size_t pendingLength = 0;
    uint64_t totalLength = 0;

    void Reset()
    {
        pendingLength = 0;
        totalLength = 0;
    }

    template <typename Compress> void Add(const uint8_t* data, size_t length, Compress&& compress)
    {
        totalLength += length;
        if (pendingLength > 0) {
            const size_t take = std::min(length, sizeof(pending) - pendingLength);
            std::memcpy(pending + pendingLength, data, take);
            pendingLength += take;
            data += take;
            length -= take;
            if (pendingLength < sizeof(pending))
                return;
            compress(pending, 1);
            pendingLength = 0;
        }
        if (length >= 64) {
            compress(data, length / 64);
            data += length / 64 * 64;
            length %= 64;
        }
        std::memcpy(pending, data, length);
        pendingLength = length;
    }

    // Pads with 0x80, zeros and the bit length (little- or big-endian) and compresses the final blocks.
    template <typename Compress> void Finish(bool bigEndianLength, Compress&& compress) const
    {
        uint8_t tail[128] = {};
        std::memcpy(tail, pending, pendingLength);
        tail[pendingLength] = 0x80;
        const size_t tailLength = pendingLength + 9 <= 64 ? 64 : 128;
        const uint64_t bits = totalLength * 8;
        for (int i = 0; i < 8; ++i) {
            const int shift = bigEndianLength ? 56 - 8 * i : 8 * i;
            tail[tailLength - 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> shift);
        }
        compress(tail, tailLength / 64);
    }
};
