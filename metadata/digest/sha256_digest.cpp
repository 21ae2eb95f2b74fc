/*
 * Computes SHA-256 the same way as the other block digests here. Add feeds whole 64-byte blocks
 * from a BlockBuffer to CompressSha256, which picks the SHA-extension routine when the processor
 * reports it and the portable one otherwise. GetRawDigest finishes a copy of the eight-word state.
 * Both routines keep A to H in memory in order. The extension routine converts to and from its own
 * lane layout only at entry and exit, so the two may alternate between calls.
 */
#include "metadata/digest/sha256_digest.h"

#include "metadata/digest/cpu_features.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Round constants, one per round. The 16-byte alignment lets the extension routine fetch four at a
// time with an aligned load at kRoundConstants + 4 * g.
alignas(16) constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

void CompressSha256(uint32_t* state, const uint8_t* blocks, size_t count)
{
    if (CpuHasShaExtensions())
        Sha256CompressShaExtensions(state, blocks, count);
    else
        Sha256CompressPortable(state, blocks, count);
}

}  // namespace

void Sha256CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count)
{
    for (; count > 0; --count, blocks += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBigEndian32(blocks + 4 * i);
        // Each new schedule word mixes four earlier ones: w[16] uses w[0], w[1], w[9] and w[14].
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
            const uint32_t ch = (e & f) ^ (~e & g);
            const uint32_t t1 = h + s1 + ch + kRoundConstants[i] + w[i];
            const uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
            const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            // Only e and a take new values; the other six shift down one place.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + s0 + maj;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("sha,sse4.1,ssse3"))) void Sha256CompressShaExtensions(uint32_t* state, const uint8_t* blocks,
                                                                             size_t count)
{
    // Unlike the SHA-1 mask, this one swaps bytes within each 32-bit word and keeps the word
    // order.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // The instructions keep the state as ABEF and CDGH.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    // From low lane to high, tmp is (B, A, D, C) and state1 is (H, G, F, E). The align therefore
    // gives (F, E, B, A) and the blend below gives (H, G, D, C).
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abefSave = state0;
        const __m128i cdghSave = state1;
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byteSwap);

            // Sixteen groups of four rounds; the message words of group g live in w[g % 4].
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            if (g >= 4) {
                // The first message step, plus the word seven places back taken from the two
                // following slots by the byte align, feeds the second step, which yields the next
                // four schedule words.
                const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(w[g % 4], w[(g + 1) % 4]),
                                                  _mm_alignr_epi8(w[(g + 3) % 4], w[(g + 2) % 4], 4));
                w[g % 4] = _mm_sha256msg2_epu32(sum, w[(g + 3) % 4]);
            }
            __m128i msg =
                _mm_add_epi32(w[g % 4], _mm_load_si128(reinterpret_cast<const __m128i*>(kRoundConstants + 4 * g)));
            // Each call does two rounds with the low two words of msg and returns the new ABEF
            // from the CDGH and ABEF it is given. So state1 briefly holds ABEF. The second call,
            // on the upper two words moved down by the shuffle, puts ABEF back into state0, which
            // is why the order of these lines matters.
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
        }
        state0 = _mm_add_epi32(state0, abefSave);
        state1 = _mm_add_epi32(state1, cdghSave);
    }

    // These four steps undo the entry layout so the state is stored as A to H.
    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);
    state1 = _mm_alignr_epi8(state1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), state1);
}

#else

// Off x86 both entry points run the portable routine.
void Sha256CompressShaExtensions(uint32_t* state, const uint8_t* blocks, size_t count)
{
    Sha256CompressPortable(state, blocks, count);
}

#endif

void Sha256Digest::Reset()
{
    // Initial hash values. Reset also empties the buffer, so a digest object can be reused for a
    // new stream.
    static constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::copy(kInitial, kInitial + 8, m_state);
    m_buffer.Reset();
}

void Sha256Digest::Add(const void* data, size_t length)
{
    m_buffer.Add(static_cast<const uint8_t*>(data), length,
                 [this](const uint8_t* blocks, size_t count) { CompressSha256(m_state, blocks, count); });
}

void Sha256Digest::GetRawDigest(uint8_t* out) const
{
    uint32_t state[8];
    std::copy(m_state, m_state + 8, state);
    m_buffer.Finish(true, [&state](const uint8_t* blocks, size_t count) { CompressSha256(state, blocks, count); });
    // Big-endian per word: 0x6a09e667 in the first word would become 6a 09 e6 67.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<uint8_t>(state[i] >> (24 - 8 * k));
}
