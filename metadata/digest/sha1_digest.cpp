/*
 * Computes SHA-1. Add feeds a BlockBuffer, whose whole 64-byte blocks go through Compress;
 * Compress chooses on each call between the SHA-extension routine and the portable one.
 * GetRawDigest finishes a copy of the five-word state with the buffered tail. Both routines take
 * the state as five words A to E in memory order and process count consecutive blocks, so either
 * can continue what the other began.
 */
#include "metadata/digest/sha1_digest.h"

#include "metadata/digest/cpu_features.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The processor check runs on every call, so each batch of blocks takes whichever routine it
// reports.
void Compress(uint32_t* state, const uint8_t* blocks, size_t count)
{
    if (CpuHasShaExtensions())
        Sha1CompressShaExtensions(state, blocks, count);
    else
        Sha1CompressPortable(state, blocks, count);
}

}  // namespace

void Sha1CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count)
{
    for (; count > 0; --count, blocks += 64) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBigEndian32(blocks + 4 * i);
        // Schedule words 16 to 79 are expanded from the 16 loaded ones: w[16] comes from w[13],
        // w[8], w[2] and w[0].
        for (int i = 16; i < 80; ++i)
            w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = d ^ (b & (c ^ d));
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (d & (b | c));
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = t;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Four rounds with round function F; `e` already holds E plus the four message words.
template <int F>
__attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline void ShaFourRounds(__m128i& abcd, __m128i& prev,
                                                                                     __m128i e)
{
    prev = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e, F);
}

}  // namespace

__attribute__((target("sha,sse4.1,ssse3"))) void Sha1CompressShaExtensions(uint32_t* state, const uint8_t* blocks,
                                                                           size_t count)
{
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    // The shuffle reverses the lane order so A sits in the top lane, as the instructions expect; E
    // goes alone into the top lane of e0.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abcdSave = abcd;
        const __m128i e0Save = e0;
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byteSwap);

        __m128i prev;
        // Twenty groups of four rounds; the message words of group g live in w[g % 4].
#pragma GCC unroll 20
        for (int g = 0; g < 20; ++g) {
            // From group 4 on, the next four schedule words are made in place from the four
            // previous groups, overwriting the slot whose words are no longer needed.
            if (g >= 4) {
                w[g % 4] = _mm_sha1msg2_epu32(
                    _mm_xor_si128(_mm_sha1msg1_epu32(w[g % 4], w[(g + 1) % 4]), w[(g + 2) % 4]), w[(g + 3) % 4]);
            }
            // Group 0 adds the block's starting E to its words; later groups derive E from prev,
            // the state before the previous group.
            const __m128i e = g == 0 ? _mm_add_epi32(e0, w[0]) : _mm_sha1nexte_epu32(prev, w[g % 4]);
            // Five groups per function value give the four 20-round stages of the portable loop.
            if (g < 5)
                ShaFourRounds<0>(abcd, prev, e);
            else if (g < 10)
                ShaFourRounds<1>(abcd, prev, e);
            else if (g < 15)
                ShaFourRounds<2>(abcd, prev, e);
            else
                ShaFourRounds<3>(abcd, prev, e);
        }
        // The block's final E comes from the state before the last group plus the E saved at block
        // start.
        e0 = _mm_sha1nexte_epu32(prev, e0Save);
        abcd = _mm_add_epi32(abcd, abcdSave);
    }

    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    // Lane 3 is the top lane, where E was kept throughout.
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

#else

// Off x86 the accelerated entry point is the portable routine, so both paths agree by
// construction.
void Sha1CompressShaExtensions(uint32_t* state, const uint8_t* blocks, size_t count)
{
    Sha1CompressPortable(state, blocks, count);
}

#endif

void Sha1Digest::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    m_state[4] = 0xC3D2E1F0;
    m_buffer.Reset();
}

void Sha1Digest::Add(const void* data, size_t length)
{
    m_buffer.Add(static_cast<const uint8_t*>(data), length,
                 [this](const uint8_t* blocks, size_t count) { Compress(m_state, blocks, count); });
}

void Sha1Digest::GetRawDigest(uint8_t* out) const
{
    uint32_t state[5];
    std::copy(m_state, m_state + 5, state);
    m_buffer.Finish(true, [&state](const uint8_t* blocks, size_t count) { Compress(state, blocks, count); });
    // Output is big-endian per word: 0x67452301 gives 67 45 23 01.
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<uint8_t>(state[i] >> (24 - 8 * k));
}
