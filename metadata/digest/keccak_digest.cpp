#include "metadata/digest/keccak_digest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kRoundConstants[24] = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL};

// Rotation offsets of rho, by lane x + 5y.
constexpr int kRotations[25] = {0,  1,  62, 28, 27, 36, 44, 6,  55, 20, 3,  10, 43,
                                25, 39, 41, 45, 15, 21, 8,  18, 2,  61, 56, 14};

// Fully unrolled, the lanes stay in registers and the 25 rotations of rho-pi run independently.
void Permute(uint64_t* lanes)
{
    uint64_t a[25];
    std::copy(lanes, lanes + 25, a);
    for (uint64_t roundConstant : kRoundConstants) {
        uint64_t c[5], d[5], b[25];
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x)
            c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x)
            d[x] = c[(x + 4) % 5] ^ std::rotl(c[(x + 1) % 5], 1);
#pragma GCC unroll 5
        for (int y = 0; y < 5; ++y) {
#pragma GCC unroll 5
            for (int x = 0; x < 5; ++x)
                b[y + 5 * ((2 * x + 3 * y) % 5)] = std::rotl(a[x + 5 * y] ^ d[x], kRotations[x + 5 * y]);
        }
#pragma GCC unroll 5
        for (int y = 0; y < 25; y += 5) {
#pragma GCC unroll 5
            for (int x = 0; x < 5; ++x)
                a[y + x] = b[y + x] ^ (~b[y + (x + 1) % 5] & b[y + (x + 2) % 5]);
        }
        a[0] ^= roundConstant;
    }
    std::copy(a, a + 25, lanes);
}

inline uint64_t LoadLittle64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

void AbsorbBlock(uint64_t* lanes, const uint8_t* block, size_t rate)
{
    for (size_t i = 0; i < rate / 8; ++i)
        lanes[i] ^= LoadLittle64(block + 8 * i);
    Permute(lanes);
}

} // namespace

KeccakDigest::KeccakDigest(int bits, uint8_t paddingByte)
    : m_rate(200 - 2 * (static_cast<size_t>(bits) / 8)),
      m_digestSize(static_cast<size_t>(bits) / 8),
      m_paddingByte(paddingByte)
{
    Reset();
}

void KeccakDigest::Reset()
{
    std::fill(std::begin(m_lanes), std::end(m_lanes), 0);
    m_pendingLength = 0;
}

void KeccakDigest::Add(const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (m_pendingLength > 0) {
        const size_t take = std::min(length, m_rate - m_pendingLength);
        std::memcpy(m_pending + m_pendingLength, p, take);
        m_pendingLength += take;
        p += take;
        length -= take;
        if (m_pendingLength < m_rate)
            return;
        AbsorbBlock(m_lanes, m_pending, m_rate);
        m_pendingLength = 0;
    }
    for (; length >= m_rate; p += m_rate, length -= m_rate)
        AbsorbBlock(m_lanes, p, m_rate);
    std::memcpy(m_pending, p, length);
    m_pendingLength = length;
}

void KeccakDigest::GetRawDigest(uint8_t* out) const
{
    Squeeze(m_paddingByte, out);
}

QString KeccakDigest::GetDigestTextWithPadding(uint8_t paddingByte) const
{
    uint8_t raw[100];
    Squeeze(paddingByte, raw);
    return BytesToLowerHex(raw, m_digestSize);
}

void KeccakDigest::Squeeze(uint8_t paddingByte, uint8_t* out) const
{
    uint64_t lanes[25];
    std::copy(std::begin(m_lanes), std::end(m_lanes), lanes);
    uint8_t last[200] = {};
    std::memcpy(last, m_pending, m_pendingLength);
    last[m_pendingLength] ^= paddingByte;
    last[m_rate - 1] ^= 0x80;
    AbsorbBlock(lanes, last, m_rate);
    for (size_t i = 0; i < m_digestSize; ++i)
        out[i] = static_cast<uint8_t>(lanes[i / 8] >> (8 * (i % 8)));
}
