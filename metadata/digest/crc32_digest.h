#pragma once

#include "metadata/digest/digest.h"

// Reflected CRC-32 (polynomial 0xEDB88320, initial value and final XOR 0xFFFFFFFF).
class Crc32Digest final : public Digest {
public:
    Crc32Digest() { Reset(); }

    void Reset() override { m_crc = 0xFFFFFFFFu; }
    void Add(const void* data, size_t length) override;
    size_t DigestSize() const override { return 4; }
    // The value's four bytes, most significant first, so the text reads as the number.
    void GetRawDigest(uint8_t* out) const override;

    uint32_t Value() const { return m_crc ^ 0xFFFFFFFFu; }

private:
    uint32_t m_crc;
};
