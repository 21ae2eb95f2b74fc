/*
 * Implements the Keccak sponge over a state of 25 64-bit lanes (200 bytes), serving both Keccak
 * and SHA-3, which differ only in the padding byte. Add collects input in m_pending until a block
 * of m_rate bytes is complete, and passes whole blocks to AbsorbBlocks. AbsorbBlocks XORs each
 * block into the lanes and runs 24 rounds. The rounds are spelled out by macros, so one body
 * compiles twice: portably, and for x86-64 with BMI1/BMI2, chosen at run time. Squeeze pads a copy
 * of the state, so the object stays usable and one absorption can give digests under two paddings.
 */
#include "metadata/digest/keccak_digest.h"

#include "metadata/digest/cpu_features.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// One constant per round, indexed 0 through 23. The round loop uses entries round and round + 1
// for each pair of rounds, so all 24 are used once per block.
constexpr uint64_t kKeccakRoundConstants[24] = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL, 0x000000000000808bULL,
    0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL, 0x000000000000008aULL, 0x0000000000000088ULL,
    0x0000000080008009ULL, 0x000000008000000aULL, 0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL,
    0x8000000000008003ULL, 0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL};

// One round from the lanes named A.. into the lanes named E..: theta, then rho and pi while each output
// row is gathered, then chi on that row, iota on the first. Lanes are named by row (b g k m s, y = 0..4)
// and column (a e i o u, x = 0..4); each output row takes the lanes on one diagonal of the input.
#define QMK_KECCAK_ROUND(A, E, roundConstant)                                                                          \
    do {                                                                                                               \
        const uint64_t ca = A##ba ^ A##ga ^ A##ka ^ A##ma ^ A##sa, ce = A##be ^ A##ge ^ A##ke ^ A##me ^ A##se;         \
        const uint64_t ci = A##bi ^ A##gi ^ A##ki ^ A##mi ^ A##si, co = A##bo ^ A##go ^ A##ko ^ A##mo ^ A##so;         \
        const uint64_t cu = A##bu ^ A##gu ^ A##ku ^ A##mu ^ A##su;                                                     \
        const uint64_t da = cu ^ std::rotl(ce, 1), de = ca ^ std::rotl(ci, 1), di = ce ^ std::rotl(co, 1);             \
        const uint64_t dd = ci ^ std::rotl(cu, 1), du = co ^ std::rotl(ca, 1);                                         \
        QMK_KECCAK_ROW(E##b, A##ba ^ da, std::rotl(A##ge ^ de, 44), std::rotl(A##ki ^ di, 43),                         \
                       std::rotl(A##mo ^ dd, 21), std::rotl(A##su ^ du, 14));                                          \
        E##ba ^= (roundConstant);                                                                                      \
        QMK_KECCAK_ROW(E##g, std::rotl(A##bo ^ dd, 28), std::rotl(A##gu ^ du, 20), std::rotl(A##ka ^ da, 3),           \
                       std::rotl(A##me ^ de, 45), std::rotl(A##si ^ di, 61));                                          \
        QMK_KECCAK_ROW(E##k, std::rotl(A##be ^ de, 1), std::rotl(A##gi ^ di, 6), std::rotl(A##ko ^ dd, 25),            \
                       std::rotl(A##mu ^ du, 8), std::rotl(A##sa ^ da, 18));                                           \
        QMK_KECCAK_ROW(E##m, std::rotl(A##bu ^ du, 27), std::rotl(A##ga ^ da, 36), std::rotl(A##ke ^ de, 10),          \
                       std::rotl(A##mi ^ di, 15), std::rotl(A##so ^ dd, 56));                                          \
        QMK_KECCAK_ROW(E##s, std::rotl(A##bi ^ di, 62), std::rotl(A##go ^ dd, 55), std::rotl(A##ku ^ du, 39),          \
                       std::rotl(A##ma ^ da, 41), std::rotl(A##se ^ de, 2));                                           \
    } while (false)

// Chi over one row.
#define QMK_KECCAK_ROW(E, b0Value, b1Value, b2Value, b3Value, b4Value)                                                 \
    do {                                                                                                               \
        const uint64_t b0 = (b0Value), b1 = (b1Value), b2 = (b2Value), b3 = (b3Value), b4 = (b4Value);                 \
        E##a = b0 ^ (~b1 & b2);                                                                                        \
        E##e = b1 ^ (~b2 & b3);                                                                                        \
        E##i = b2 ^ (~b3 & b4);                                                                                        \
        E##o = b3 ^ (~b4 & b0);                                                                                        \
        E##u = b4 ^ (~b0 & b1);                                                                                        \
    } while (false)

// Lists the 25 lane names with prefix P, row b first and each row in column order a e i o u. Lane
// x of row y is at position 5*y + x, matching the lanes[] indexes that ABSORB_BODY loads and
// stores. Declaring this list for prefixes a and e gives the two sets of locals the rounds
// alternate between.
#define QMK_KECCAK_LANES(P)                                                                                            \
    P##ba, P##be, P##bi, P##bo, P##bu, P##ga, P##ge, P##gi, P##go, P##gu, P##ka, P##ke, P##ki, P##ko, P##ku, P##ma,    \
        P##me, P##mi, P##mo, P##mu, P##sa, P##se, P##si, P##so, P##su

// Reads 8 bytes as a little-endian lane, the byte order the sponge uses for input. The same value
// results on any host.
inline uint64_t LoadLittle64(const uint8_t* p)
{
    uint64_t v;
    // memcpy has no alignment requirement. data is any offset into the caller's buffer, since Add
    // absorbs straight from the caller's memory.
    std::memcpy(&v, p, 8);
    // Big-endian hosts swap the bytes so lane values match those on little-endian hosts.
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// Absorbs whole blocks of up to 21 lanes. The lanes live in locals across all blocks, so they stay in
// registers as far as the processor has them; two rounds per step swap the roles of the two sets.
#define QMK_KECCAK_ABSORB_BODY                                                                                         \
    {                                                                                                                  \
        uint64_t QMK_KECCAK_LANES(a), QMK_KECCAK_LANES(e);                                                             \
        aba = lanes[0];                                                                                                \
        abe = lanes[1];                                                                                                \
        abi = lanes[2];                                                                                                \
        abo = lanes[3];                                                                                                \
        abu = lanes[4];                                                                                                \
        aga = lanes[5];                                                                                                \
        age = lanes[6];                                                                                                \
        agi = lanes[7];                                                                                                \
        ago = lanes[8];                                                                                                \
        agu = lanes[9];                                                                                                \
        aka = lanes[10];                                                                                               \
        ake = lanes[11];                                                                                               \
        aki = lanes[12];                                                                                               \
        ako = lanes[13];                                                                                               \
        aku = lanes[14];                                                                                               \
        ama = lanes[15];                                                                                               \
        ame = lanes[16];                                                                                               \
        ami = lanes[17];                                                                                               \
        amo = lanes[18];                                                                                               \
        amu = lanes[19];                                                                                               \
        asa = lanes[20];                                                                                               \
        ase = lanes[21];                                                                                               \
        asi = lanes[22];                                                                                               \
        aso = lanes[23];                                                                                               \
        asu = lanes[24];                                                                                               \
        for (; blocks > 0; --blocks, data += rate) {                                                                   \
            switch (rate / 8) {                                                                                        \
            case 21:                                                                                                   \
                asa ^= LoadLittle64(data + 160);                                                                       \
                [[fallthrough]];                                                                                       \
            case 20:                                                                                                   \
                amu ^= LoadLittle64(data + 152);                                                                       \
                [[fallthrough]];                                                                                       \
            case 19:                                                                                                   \
                amo ^= LoadLittle64(data + 144);                                                                       \
                [[fallthrough]];                                                                                       \
            case 18:                                                                                                   \
                ami ^= LoadLittle64(data + 136);                                                                       \
                [[fallthrough]];                                                                                       \
            case 17:                                                                                                   \
                ame ^= LoadLittle64(data + 128);                                                                       \
                [[fallthrough]];                                                                                       \
            case 16:                                                                                                   \
                ama ^= LoadLittle64(data + 120);                                                                       \
                [[fallthrough]];                                                                                       \
            case 15:                                                                                                   \
                aku ^= LoadLittle64(data + 112);                                                                       \
                [[fallthrough]];                                                                                       \
            case 14:                                                                                                   \
                ako ^= LoadLittle64(data + 104);                                                                       \
                [[fallthrough]];                                                                                       \
            case 13:                                                                                                   \
                aki ^= LoadLittle64(data + 96);                                                                        \
                [[fallthrough]];                                                                                       \
            case 12:                                                                                                   \
                ake ^= LoadLittle64(data + 88);                                                                        \
                [[fallthrough]];                                                                                       \
            case 11:                                                                                                   \
                aka ^= LoadLittle64(data + 80);                                                                        \
                [[fallthrough]];                                                                                       \
            case 10:                                                                                                   \
                agu ^= LoadLittle64(data + 72);                                                                        \
                [[fallthrough]];                                                                                       \
            case 9:                                                                                                    \
                ago ^= LoadLittle64(data + 64);                                                                        \
                [[fallthrough]];                                                                                       \
            case 8:                                                                                                    \
                agi ^= LoadLittle64(data + 56);                                                                        \
                [[fallthrough]];                                                                                       \
            case 7:                                                                                                    \
                age ^= LoadLittle64(data + 48);                                                                        \
                [[fallthrough]];                                                                                       \
            case 6:                                                                                                    \
                aga ^= LoadLittle64(data + 40);                                                                        \
                [[fallthrough]];                                                                                       \
            case 5:                                                                                                    \
                abu ^= LoadLittle64(data + 32);                                                                        \
                [[fallthrough]];                                                                                       \
            case 4:                                                                                                    \
                abo ^= LoadLittle64(data + 24);                                                                        \
                [[fallthrough]];                                                                                       \
            case 3:                                                                                                    \
                abi ^= LoadLittle64(data + 16);                                                                        \
                [[fallthrough]];                                                                                       \
            case 2:                                                                                                    \
                abe ^= LoadLittle64(data + 8);                                                                         \
                [[fallthrough]];                                                                                       \
            case 1:                                                                                                    \
                aba ^= LoadLittle64(data + 0);                                                                         \
                [[fallthrough]];                                                                                       \
            default:                                                                                                   \
                break;                                                                                                 \
            }                                                                                                          \
            for (int round = 0; round < 24; round += 2) {                                                              \
                QMK_KECCAK_ROUND(a, e, kKeccakRoundConstants[round]);                                                  \
                QMK_KECCAK_ROUND(e, a, kKeccakRoundConstants[round + 1]);                                              \
            }                                                                                                          \
        }                                                                                                              \
        lanes[0] = aba;                                                                                                \
        lanes[1] = abe;                                                                                                \
        lanes[2] = abi;                                                                                                \
        lanes[3] = abo;                                                                                                \
        lanes[4] = abu;                                                                                                \
        lanes[5] = aga;                                                                                                \
        lanes[6] = age;                                                                                                \
        lanes[7] = agi;                                                                                                \
        lanes[8] = ago;                                                                                                \
        lanes[9] = agu;                                                                                                \
        lanes[10] = aka;                                                                                               \
        lanes[11] = ake;                                                                                               \
        lanes[12] = aki;                                                                                               \
        lanes[13] = ako;                                                                                               \
        lanes[14] = aku;                                                                                               \
        lanes[15] = ama;                                                                                               \
        lanes[16] = ame;                                                                                               \
        lanes[17] = ami;                                                                                               \
        lanes[18] = amo;                                                                                               \
        lanes[19] = amu;                                                                                               \
        lanes[20] = asa;                                                                                               \
        lanes[21] = ase;                                                                                               \
        lanes[22] = asi;                                                                                               \
        lanes[23] = aso;                                                                                               \
        lanes[24] = asu;                                                                                               \
    }

// Requires lanes to point at 25 words and data at blocks * rate bytes. rate is used as a count of
// rate / 8 lanes, between 1 and 21. For a 256-bit digest, rate is 136, so the switch enters at
// case 17 and XORs data offsets 0 through 128 into lanes 0 through 16. With blocks equal to 0, the
// lanes are only loaded and stored back unchanged.
void AbsorbBlocksPortable(uint64_t* lanes, const uint8_t* data, size_t blocks, size_t rate) QMK_KECCAK_ABSORB_BODY

#if defined(__x86_64__)
    // The same code where the processor has the three-operand and-not and rotate of BMI1 and BMI2.
    __attribute__((target("bmi,bmi2"))) void AbsorbBlocksBmi(uint64_t* lanes, const uint8_t* data, size_t blocks,
                                                             size_t rate) QMK_KECCAK_ABSORB_BODY
#endif

    void AbsorbBlocks(uint64_t* lanes, const uint8_t* data, size_t blocks, size_t rate)
{
#if defined(__x86_64__)
    // CpuHasBmi2 decides the path at run time. Both paths expand the same macro body, so they
    // leave identical lanes for the same input.
    if (CpuHasBmi2())
        return AbsorbBlocksBmi(lanes, data, blocks, rate);
#endif
    // Taken on other architectures, or when the BMI path is not chosen.
    AbsorbBlocksPortable(lanes, data, blocks, rate);
}

}  // namespace

// The state is 200 bytes. The capacity is twice the digest length, and the rest is the rate.
// Example: bits = 256 gives m_digestSize = 32 and m_rate = 200 - 64 = 136. bits / 8 truncates, so
// only whole bytes count.
KeccakDigest::KeccakDigest(int bits, uint8_t paddingByte)
    : m_rate(200 - 2 * (static_cast<size_t>(bits) / 8)), m_digestSize(static_cast<size_t>(bits) / 8),
      m_paddingByte(paddingByte)
{
    // Starts from the all-zero state with nothing pending, the sponge's initial condition.
    Reset();
}

// Zeroes all 25 lanes and drops any buffered tail, so the next Add starts a new message with the
// same rate and padding.
void KeccakDigest::Reset()
{
    std::fill(std::begin(m_lanes), std::end(m_lanes), 0);
    m_pendingLength = 0;
}

// Keeps the invariant m_pendingLength < m_rate after every call. Example with rate 136: 100 bytes
// are pending and 300 arrive. 36 of them complete the pending block, which is absorbed. Of the 264
// left, one 136-byte block is absorbed straight from the input, and 128 bytes become the new tail.
void KeccakDigest::Add(const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // Only when an earlier call left a partial block. The new bytes must join it first, to keep
    // the byte order.
    if (m_pendingLength > 0) {
        // Limited by both the input length and the room left in the block, so a short input never
        // overruns m_pending.
        const size_t take = std::min(length, m_rate - m_pendingLength);
        std::memcpy(m_pending + m_pendingLength, p, take);
        m_pendingLength += take;
        p += take;
        length -= take;
        // The block is still incomplete, and all input has been used. The tail waits for the next
        // Add or for Squeeze.
        if (m_pendingLength < m_rate)
            return;
        // The pending block is now exactly m_rate bytes, so it is absorbed and the buffer is
        // emptied before the bulk path.
        AbsorbBlocks(m_lanes, m_pending, 1, m_rate);
        m_pendingLength = 0;
    }
    // Whole blocks are absorbed from the caller's memory without copying. When fewer than m_rate
    // bytes remain, blocks is 0, and AbsorbBlocks leaves the lanes as they are.
    const size_t blocks = length / m_rate;
    AbsorbBlocks(m_lanes, p, blocks, m_rate);
    p += blocks * m_rate;
    length -= blocks * m_rate;
    // The remainder is always shorter than m_rate, so it fits in m_pending. It can be zero bytes,
    // which leaves nothing pending.
    std::memcpy(m_pending, p, length);
    m_pendingLength = length;
}

// out must hold m_digestSize bytes. Uses the padding byte given at construction, and leaves the
// state unchanged.
void KeccakDigest::GetRawDigest(uint8_t* out) const
{
    Squeeze(m_paddingByte, out);
}

// Squeezes with a caller-chosen padding byte instead of the constructed one. ComputeFileHashes
// relies on this to get SHA3-256 text from the Keccak sponge it fed, while GetDigestText keeps the
// Keccak result.
QString KeccakDigest::GetDigestTextWithPadding(uint8_t paddingByte) const
{
    // Room for up to 100 bytes. Only the first m_digestSize bytes are written and turned into hex,
    // 32 for 256 bits.
    uint8_t raw[100];
    Squeeze(paddingByte, raw);
    return BytesToLowerHex(raw, m_digestSize);
}

// Finishes a copy of the sponge: the pending tail plus padding forms one last block, after which
// one permutation runs and the digest is read. Works on copies, so the method is const and can be
// called again with another padding.
void KeccakDigest::Squeeze(uint8_t paddingByte, uint8_t* out) const
{
    uint64_t lanes[25];
    // m_lanes stays untouched, so Add can continue and each squeeze sees the same absorbed state.
    std::copy(std::begin(m_lanes), std::end(m_lanes), lanes);
    // Zero-filled, so the bytes between the padding byte and the final bit contribute nothing.
    uint8_t last[200] = {};
    std::memcpy(last, m_pending, m_pendingLength);
    // The padding byte goes right after the data. m_pendingLength is below m_rate by Add's
    // invariant, so the index is inside the block.
    last[m_pendingLength] ^= paddingByte;
    // The final bit sits in the block's last byte. If m_pendingLength is m_rate - 1, both XORs hit
    // the same byte and combine, which is why both use ^= rather than =.
    last[m_rate - 1] ^= 0x80;
    // One block and one permutation finish the message, whatever the tail's length, even zero.
    AbsorbBlocks(lanes, last, 1, m_rate);
    // Byte i is byte i % 8 of lane i / 8, low byte first. Example: i = 9 takes bits 8 to 15 of
    // lanes[1]. One squeeze block suffices because the digest is shorter than the rate, 32 against
    // 136 for 256 bits.
    for (size_t i = 0; i < m_digestSize; ++i)
        out[i] = static_cast<uint8_t>(lanes[i / 8] >> (8 * (i % 8)));
}

#undef QMK_KECCAK_ABSORB_BODY
#undef QMK_KECCAK_LANES
#undef QMK_KECCAK_ROW
#undef QMK_KECCAK_ROUND
