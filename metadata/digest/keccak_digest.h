#pragma once

#include "metadata/digest/digest.h"

// Keccak-f[1600] sponge. KeccakDigest is the competition version (padding byte 0x01); Sha3Digest is
// FIPS 202 (padding byte 0x06). The rate is 200 - 2 * (bits / 8) bytes: 136 for 256 bits.
class KeccakDigest : public Digest
{
public:
    explicit KeccakDigest(int bits = 256) : KeccakDigest(bits, 0x01) {}

    void Reset() override;
    void Add(const void* data, size_t length) override;
    size_t DigestSize() const override { return m_digestSize; }
    void GetRawDigest(uint8_t* out) const override;

protected:
    KeccakDigest(int bits, uint8_t paddingByte);

private:
    uint64_t m_lanes[25];
    uint8_t m_pending[200];
    size_t m_pendingLength = 0;
    size_t m_rate;
    size_t m_digestSize;
    uint8_t m_paddingByte;
};

class Sha3Digest final : public KeccakDigest
{
public:
    explicit Sha3Digest(int bits = 256) : KeccakDigest(bits, 0x06) {}
};
