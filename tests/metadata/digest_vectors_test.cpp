/*
 * Checks each digest class against known digests of fixed messages. It then checks that feeding
 * data in pieces, and reading the text midway, gives the same digest as one call. Last, it checks
 * that the SHA extension compress functions agree with the portable ones. Each case carries a
 * factory, so every check builds a new digest object instead of reusing one that already holds
 * state.
 */
#include "metadata/digest/cpu_features.h"
#include "metadata/digest/crc32_digest.h"
#include "metadata/digest/keccak_digest.h"
#include "metadata/digest/md5_digest.h"
#include "metadata/digest/sha1_digest.h"
#include "metadata/digest/sha256_digest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {

using DigestFactory = std::function<std::unique_ptr<Digest>()>;

// One known answer: the algorithm's name for the trace, how to build a fresh digest, the input,
// and the expected digest as lowercase hex text.
struct VectorCase {
    const char* algorithm;
    DigestFactory make;
    QByteArray message;
    const char* expected;
};

// 56 bytes: with the padding byte and the 8-byte length this needs 65 bytes, so the padding spills
// into a second 64-byte block.
const QByteArray kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// A million bytes crosses many block boundaries and tests long runs of whole blocks.
const QByteArray kMillionA(1000000, 'a');

DigestFactory Crc()
{
    return [] { return std::make_unique<Crc32Digest>(); };
}
DigestFactory Md5()
{
    return [] { return std::make_unique<Md5Digest>(); };
}
DigestFactory Sha1()
{
    return [] { return std::make_unique<Sha1Digest>(); };
}
DigestFactory Sha256()
{
    return [] { return std::make_unique<Sha256Digest>(); };
}
DigestFactory Keccak()
{
    // 256 is the output width in bits, the same as Sha3 below; the two give different digests of
    // the empty message, which tells them apart.
    return [] { return std::make_unique<KeccakDigest>(256); };
}
DigestFactory Sha3()
{
    return [] { return std::make_unique<Sha3Digest>(256); };
}

// Each case builds its digest through a factory; the CRC of the empty message is all zeros.
const VectorCase kVectors[] = {
    {"crc32", Crc(), "", "00000000"},
    {"crc32", Crc(), "123456789", "cbf43926"},
    {"md5", Md5(), "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"md5", Md5(), "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"md5", Md5(), kMillionA, "7707d6ae4e027c70eea2a935c2296f21"},
    {"sha1", Sha1(), "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"sha1", Sha1(), "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"sha1", Sha1(), kTwoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"sha1", Sha1(), kMillionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {"sha256", Sha256(), "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"sha256", Sha256(), "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"sha256", Sha256(), kTwoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"sha256", Sha256(), kMillionA, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"keccak", Keccak(), "", "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
    {"keccak", Keccak(), "abc", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"},
    {"sha3", Sha3(), "", "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
    {"sha3", Sha3(), "abc", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
    {"sha3", Sha3(), kMillionA, "5c8875ae474a3634ba4fd55ec85bffd661f32aca75c6d699d0cdcb6c115891c1"},
};

// A fixed seed gives the same bytes on every run, so a failure can be reproduced.
QByteArray RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST(DigestVectors, MatchTheStandards)
{
    for (const VectorCase& v : kVectors) {
        SCOPED_TRACE(std::string(v.algorithm) + " of " + std::to_string(v.message.size()) + " bytes");
        EXPECT_EQ(v.make()->Compute(v.message), QLatin1StringView(v.expected));
    }
}

TEST(DigestVectors, PiecewiseInputAndReadingMidwayGiveTheOneShotDigest)
{
    // 5000 bytes is 78 blocks of 64 plus 8, so the data ends in a partial block.
    const QByteArray data = RandomBytes(5000, 7);
    std::mt19937 random(11);
    for (const VectorCase& v : kVectors) {
        SCOPED_TRACE(v.algorithm);
        const QString whole = v.make()->Compute(data);
        auto digest = v.make();
        qsizetype done = 0;
        while (done < data.size()) {
            // Pieces of 0 to 299 bytes, zero-length ones included. The min keeps the last piece
            // inside the data.
            const qsizetype piece = std::min<qsizetype>(data.size() - done, random() % 300);
            digest->Add(data.constData() + done, static_cast<size_t>(piece));
            done += piece;
            (void)digest->GetDigestText();
        }
        // Reading the text after every piece must not disturb the running state, so the final text
        // matches the one-shot digest.
        EXPECT_EQ(digest->GetDigestText(), whole);
    }
}

TEST(DigestVectors, ShaExtensionsAgreeWithPortableBlocks)
{
    // Without the extensions there is nothing to compare, so the test is skipped rather than
    // failed.
    if (!CpuHasShaExtensions())
        GTEST_SKIP() << "the processor has no SHA extensions";
    // 37 whole 64-byte blocks, the unit both compress functions take.
    const QByteArray data = RandomBytes(64 * 37, 3);
    const auto* blocks = reinterpret_cast<const uint8_t*>(data.constData());
    // One block, two, and all 37, so runs of several blocks are compared and not only a single
    // block.
    for (size_t count : {size_t(1), size_t(2), size_t(37)}) {
        // Arbitrary identical starting states; only agreement between the two paths is checked,
        // not a real initial state.
        uint32_t portable1[5] = {1, 2, 3, 4, 5}, fast1[5] = {1, 2, 3, 4, 5};
        Sha1CompressPortable(portable1, blocks, count);
        Sha1CompressShaExtensions(fast1, blocks, count);
        EXPECT_TRUE(std::equal(portable1, portable1 + 5, fast1)) << count << " blocks";

        uint32_t portable256[8] = {1, 2, 3, 4, 5, 6, 7, 8}, fast256[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        Sha256CompressPortable(portable256, blocks, count);
        Sha256CompressShaExtensions(fast256, blocks, count);
        EXPECT_TRUE(std::equal(portable256, portable256 + 8, fast256)) << count << " blocks";
    }
}

}  // namespace
