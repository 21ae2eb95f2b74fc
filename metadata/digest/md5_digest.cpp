/*
 * Computes MD5 over a byte stream. Add passes bytes to a BlockBuffer, which hands whole 64-byte
 * blocks to CompressBlocks to fold into the four-word state. GetRawDigest finishes a copy of that
 * state with the buffered tail, so a digest can be read at any point and Add may continue
 * afterwards. Reset must run before the first Add, and the constructor calls it.
 */
#include "metadata/digest/md5_digest.h"

#include <bit>

namespace {

// Additive constants, one for each of the 64 steps of a block.
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left-rotation amount for each step; each quarter of the 64 steps repeats its own four amounts.
constexpr int kShifts[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                             14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                             4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// Bytes are assembled one at a time as little-endian, so the result does not depend on host byte
// order or alignment.
inline uint32_t LoadLittle32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Each round sums first what does not depend on b, the value the previous round just made, so a round waits
// on b for as few steps as its function allows. The second function is written as (b & d) + (c & ~d), whose
// two halves never share a set bit, so the half without b is added early.
void CompressBlocks(uint32_t* state, const uint8_t* blocks, size_t count)
{
    for (; count > 0; --count, blocks += 64) {
        uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = LoadLittle32(blocks + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
#pragma GCC unroll 64
        for (int i = 0; i < 64; ++i) {
            uint32_t sum;
            if (i < 16) {
                sum = a + kSines[i] + m[i];
                sum += d ^ (b & (c ^ d));
            } else if (i < 32) {
                // The message word index differs per quarter. Here it is (5i+1) mod 16, so i = 16
                // takes m[1] and i = 17 takes m[6]. The third quarter uses (3i+5) mod 16, where i
                // = 32 gives m[5], and the last uses 7i mod 16, where i = 48 gives m[0].
                sum = a + kSines[i] + m[(5 * i + 1) & 15] + (c & ~d);
                sum += b & d;
            } else if (i < 48) {
                sum = a + kSines[i] + m[(3 * i + 5) & 15];
                sum += b ^ (c ^ d);
            } else {
                sum = a + kSines[i] + m[(7 * i) & 15];
                sum += c ^ (b | ~d);
            }
            const uint32_t rotated = std::rotl(sum, kShifts[i]);
            // The registers move one place each step: the old d becomes a, and the new b is the
            // old b plus the rotated sum.
            a = d;
            d = c;
            c = b;
            b += rotated;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
}

}  // namespace

void Md5Digest::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_buffer.Reset();
}

void Md5Digest::Add(const void* data, size_t length)
{
    m_buffer.Add(static_cast<const uint8_t*>(data), length,
                 [this](const uint8_t* blocks, size_t count) { CompressBlocks(m_state, blocks, count); });
}

void Md5Digest::GetRawDigest(uint8_t* out) const
{
    uint32_t state[4] = {m_state[0], m_state[1], m_state[2], m_state[3]};
    // The tail is finished into the local copy, so m_state keeps its running value and Add can go
    // on after a digest is read.
    m_buffer.Finish(false, [&state](const uint8_t* blocks, size_t count) { CompressBlocks(state, blocks, count); });
    // State words leave in little-endian order: 0x67452301 in state[0] becomes the bytes 01 23 45
    // 67.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<uint8_t>(state[i] >> (8 * k));
}
