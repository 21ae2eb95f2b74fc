/*
 * Declares the MD5 digest, whose constructor resets the four-word state and the block buffer so it
 * is ready for Add.
 */
#pragma once

#include "metadata/digest/block_buffer.h"
#include "metadata/digest/digest.h"

// MD5 of RFC 1321.
class Md5Digest final : public Digest {
public:
    Md5Digest() { Reset(); }

    void Reset() override;
    void Add(const void* data, size_t length) override;
    size_t DigestSize() const override { return 16; }
    void GetRawDigest(uint8_t* out) const override;

private:
    uint32_t m_state[4];
    BlockBuffer m_buffer;
};
