#pragma once

#include "metadata/digest/block_buffer.h"
#include "metadata/digest/digest.h"

// SHA-1 of FIPS 180-4; uses the processor's SHA extensions when it has them.
class Sha1Digest final : public Digest {
public:
    Sha1Digest() { Reset(); }

    void Reset() override;
    void Add(const void* data, size_t length) override;
    size_t DigestSize() const override { return 20; }
    void GetRawDigest(uint8_t* out) const override;

private:
    uint32_t m_state[5];
    BlockBuffer m_buffer;
};

// The block functions, exposed so tests can check both paths on the same input.
void Sha1CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count);
void Sha1CompressShaExtensions(uint32_t* state, const uint8_t* blocks, size_t count);
