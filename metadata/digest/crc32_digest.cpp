/*
 * Computes reflected CRC-32 with eight 256-entry tables. On x86 processors with PCLMUL and SSE4.1
 * it first folds long inputs by carry-less multiplication, and the tables finish the tail. m_crc
 * holds the running register between Add calls, and Value applies the final XOR without touching
 * it, so more data can follow.
 */
#include "metadata/digest/crc32_digest.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeTables()
{
    CrcTables tables {};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        tables[0][i] = c;
    }
    // Table t gives a byte's effect on the register after t more zero bytes pass, so eight bytes
    // can be taken in one step.
    for (uint32_t i = 0; i < 256; ++i)
        for (size_t t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    return tables;
}

constexpr CrcTables kTables = MakeTables();

uint32_t Crc32Slicing(uint32_t crc, const uint8_t* p, size_t length)
{
    // Slicing by eight: one table look-up per byte, eight independent ones per step.
    while (length >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        if constexpr (std::endian::native == std::endian::big) {
            lo = __builtin_bswap32(lo);
            hi = __builtin_bswap32(hi);
        }
        // The register's four bytes line up with the first four data bytes in little-endian order,
        // which the swap above gives on big-endian hosts. The first byte is furthest from the end
        // and so uses table 7.
        lo ^= crc;
        crc = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF]
              ^ kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF]
              ^ kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length-- > 0)
        crc = kTables[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc;
}

#if defined(__x86_64__) || defined(__i386__)

// Carry-less multiplication folds 64 bytes per step into four 128-bit remainders, then into one; the tables
// finish its 16 bytes. Leading zero bytes do not change a CRC that starts from 0, so the running value is
// XORed into the first bytes and the folded remainder stands for all the data. `length` is a multiple of 64.
__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i Load(const uint8_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32Folding(uint32_t crc, const uint8_t* p, size_t length)
{
    const __m128i fold4 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
    const __m128i fold1 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);

    // Needs at least 64 bytes, since the first four blocks are loaded before any check.
    __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = Load(p + 16), x2 = Load(p + 32), x3 = Load(p + 48);
    for (p += 64, length -= 64; length >= 64; p += 64, length -= 64) {
        x0 = Fold(x0, fold4, Load(p));
        x1 = Fold(x1, fold4, Load(p + 16));
        x2 = Fold(x2, fold4, Load(p + 32));
        x3 = Fold(x3, fold4, Load(p + 48));
    }
    const __m128i x = Fold(Fold(Fold(x0, fold1, x1), fold1, x2), fold1, x3);
    uint8_t remainder[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(remainder), x);
    // The 16-byte remainder already carries the starting register, so the tables finish it from 0.
    return Crc32Slicing(0, remainder, sizeof(remainder));
}

bool CpuCanFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

}  // namespace

void Crc32Digest::Add(const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
#if defined(__x86_64__) || defined(__i386__)
    // Folding runs only from 256 bytes on, over whole 64-byte blocks: a 300-byte call folds 256
    // and leaves 44 to the tables.
    if (length >= 256 && CpuCanFold()) {
        const size_t folded = length / 64 * 64;
        m_crc = Crc32Folding(m_crc, p, folded);
        p += folded;
        length -= folded;
    }
#endif
    m_crc = Crc32Slicing(m_crc, p, length);
}

void Crc32Digest::GetRawDigest(uint8_t* out) const
{
    const uint32_t value = Value();
    // Most significant first: 0x12345678 is written as 12 34 56 78.
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}
