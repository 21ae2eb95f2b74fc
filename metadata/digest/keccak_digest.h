#pragma once

#include "metadata/digest/digest.h"

// Keccak-f[1600] sponge. KeccakDigest is the competition version (padding byte 0x01); Sha3Digest is
// FIPS 202 (padding byte 0x06). The rate is 200 - 2 * (bits / 8) bytes: 136 for 256 bits.
class KeccakDigest : public Digest {
public:
    explicit KeccakDigest(int bits = 256) : KeccakDigest(bits, kKeccakPadding) { }

    void Reset() override;
    void Add(const void* data, size_t length) override;
    size_t DigestSize() const override { return m_digestSize; }
    void GetRawDigest(uint8_t* out) const override;

    // Keccak-256 and SHA3-256 absorb the same blocks and differ only in the padding of the last one, so one
    // sponge can give both digests.
    static constexpr uint8_t kKeccakPadding = 0x01;
    static constexpr uint8_t kSha3Padding = 0x06;
    QString GetDigestTextWithPadding(uint8_t paddingByte) const;

protected:
    KeccakDigest(int bits, uint8_t paddingByte);

private:
    void Squeeze(uint8_t paddingByte, uint8_t* out) const;

    uint64_t m_lanes[25];
    uint8_t m_pending[200];
    size_t m_pendingLength = 0;
    size_t m_rate;
    size_t m_digestSize;
    uint8_t m_paddingByte;
};

class Sha3Digest final : public KeccakDigest {
public:
    explicit Sha3Digest(int bits = 256) : KeccakDigest(bits, kSha3Padding) { }
};
