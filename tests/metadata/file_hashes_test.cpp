/*
 * Tests for ComputeFileHashes, which reads a file once and fills a FileDigestMap with CRC-32, MD5,
 * SHA-1, SHA-256, Keccak and SHA3 digests in lowercase hex. An empty tag asks for all six and a
 * known tag asks for one. Each call returns a status and sets an error text on failure. Results
 * are checked against OpenSSL and zlib over sizes near block and read-buffer boundaries, against a
 * name whose bytes are not UTF-8, and against a FIFO that must not block the caller.
 */
#include "metadata/digest/file_hashes.h"

#include "platform/name_bytes.h"
#include "test_files.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <random>

namespace {

// The six keys an empty tag produces.
const QStringList kAllKeys = {"hash:crc32", "hash:md5", "hash:sha1", "hash:sha256", "hash:keccak", "hash:sha3"};

QByteArray PseudoRandomBytes(qsizetype size)
{
    // The fixed seed makes every run hash the same bytes, so a failure can be reproduced.
    std::mt19937 random(42);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST(ComputeFileHashes, EmptyFileGivesEveryDigestOfTheEmptyMessage)
{
    TestFolder folder;
    const QString path = folder.Write("empty.bin", QByteArray());
    FileDigestMap digests;
    QString error = "old";
    // An empty tag computes all six digests, and success clears a previously set error text.
    ASSERT_EQ(ComputeFileHashes(path, QString(), digests, error), kHashOk);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(digests.size(), 6);
    EXPECT_EQ(digests.value("hash:crc32"), "00000000");
    EXPECT_EQ(digests.value("hash:md5"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(digests.value("hash:keccak"), "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470");
    EXPECT_EQ(digests.value("hash:sha3"), "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a");
}

TEST(ComputeFileHashes, TagSelectsOneAlgorithm)
{
    TestFolder folder;
    const QString path = folder.Write("check.txt", "123456789");
    struct Case {
        QString tag;
        QString key;
    };
    // "hash:sha2" is an alias whose result is stored under "hash:sha256" only.
    for (const Case& c : {Case {"hash:crc32", "hash:crc32"}, Case {"hash:sha2", "hash:sha256"},
                          Case {"hash:sha256", "hash:sha256"}, Case {"hash:keccak", "hash:keccak"}}) {
        SCOPED_TRACE(c.tag.toStdString());
        FileDigestMap digests;
        QString error;
        ASSERT_EQ(ComputeFileHashes(path, c.tag, digests, error), kHashOk);
        EXPECT_EQ(digests.keys(), QStringList {c.key});
    }
    FileDigestMap digests;
    QString error;
    ComputeFileHashes(path, "hash:crc32", digests, error);
    // "cbf43926" is the standard CRC-32 check value for the text "123456789".
    EXPECT_EQ(digests.value("hash:crc32"), "cbf43926");
}

TEST(ComputeFileHashes, StatusesAndTexts)
{
    TestFolder folder;
    const QString fifo = folder.MakeFifo("pipe.mp3");
    struct Case {
        QString path;
        QString tag;
        int status;
        QString error;
    };
    // A folder, a missing file and a FIFO each give their own status and Chinese error text,
    // whether one tag or all six are asked for.
    const Case cases[] = {
        {folder.Path(""), "hash:md5", kHashIsFolder, "文件夹"},
        {folder.Path("missing.bin"), "hash:md5", kHashNotFound, "未找到"},
        {fifo, "hash:md5", kHashCannotOpen, "无法打开文件"},
        {fifo, QString(), kHashCannotOpen, "无法打开文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The map starts non-empty to show that every failure leaves it empty.
        FileDigestMap digests {{"stale", "x"}};
        QString error;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(ComputeFileHashes(c.path, c.tag, digests, error), c.status);
        // Opening a FIFO for reading with no writer would block, so the call has to return without
        // waiting. The test allows 20 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));  // never waits on the FIFO
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(digests.isEmpty());
    }
}

TEST(ComputeFileHashes, UnknownTagTouchesNothing)
{
    TestFolder folder;
    const QString path = folder.Write("a.txt", "abc");
    // Tag matching is exact and case-sensitive: upper case, an unknown algorithm and a missing
    // prefix are all rejected.
    for (const QString tag : {"HASH:MD5", "hash:crc", "md5"}) {
        FileDigestMap digests {{"kept", "1"}};
        QString error = "kept";
        EXPECT_EQ(ComputeFileHashes(path, tag, digests, error), kHashUnknownTag);
        // An unknown tag leaves both the map and the error text untouched.
        EXPECT_EQ(digests.value("kept"), "1");
        EXPECT_EQ(error, "kept");
    }
}

QString OpenSslDigest(const EVP_MD* algorithm, const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // With length set from the call, the output is whatever size the algorithm produces, turned
    // into lowercase hex.
    EXPECT_EQ(EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &length, algorithm, nullptr), 1);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex());
}

// Every digest but Keccak-256 (its vectors stand in digest_vectors_test) from independent implementations.
QStringList IndependentDigests(const QByteArray& data)
{
    // crc32(0, nullptr, 0) gives zlib's starting value, and the data is then folded in from it.
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
    // The CRC is formatted as eight hex digits padded with zeros, matching the "00000000" of the
    // empty file.
    return {QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')), OpenSslDigest(EVP_md5(), data),
            OpenSslDigest(EVP_sha1(), data), OpenSslDigest(EVP_sha256(), data), OpenSslDigest(EVP_sha3_256(), data)};
}

// Matches IndependentDigests position by position.
const QStringList kIndependentKeys = {"hash:crc32", "hash:md5", "hash:sha1", "hash:sha256", "hash:sha3"};

// Sizes around the 64-byte blocks, the padding's own limit at 56, SHA3-256's 136-byte rate and the read
// buffer, each read with one tag (one digest) and with all six.
TEST(ComputeFileHashes, SizesAroundBlocksMatchOpenSslAndZlib)
{
    TestFolder folder;
    const QByteArray data = PseudoRandomBytes(kHashReadBufferSize + 1);
    constexpr auto kBuffer = qsizetype(kHashReadBufferSize);
    // 55/56 and 119/120 sit at the padding limit of the first and second 64-byte block. 135 to 137
    // and 272 cover one and two 136-byte rates. The last three straddle the read buffer.
    const qsizetype sizes[] = {0,   1,   55,  56,  63,  64,   65,   119,  120,         127,     128,
                               129, 135, 136, 137, 272, 1000, 4095, 4096, kBuffer - 1, kBuffer, kBuffer + 1};
    for (const qsizetype size : sizes) {
        SCOPED_TRACE(size);
        const QByteArray bytes = data.left(size);
        const QString path = folder.Write(QStringLiteral("%1.bin").arg(size), bytes);
        const QStringList expected = IndependentDigests(bytes);
        FileDigestMap all;
        QString error;
        ASSERT_EQ(ComputeFileHashes(path, QString(), all, error), kHashOk);
        for (qsizetype i = 0; i < kIndependentKeys.size(); ++i) {
            const QString& key = kIndependentKeys[i];
            EXPECT_EQ(all.value(key), expected[i]) << key.toStdString() << " of all six";
            FileDigestMap single;
            // The same file is then read for each tag on its own, which takes a different path
            // from the all-six read.
            ASSERT_EQ(ComputeFileHashes(path, key, single, error), kHashOk);
            EXPECT_EQ(single.value(key), expected[i]) << key.toStdString() << " alone";
        }
    }
}

// The path is name text: a name that is not UTF-8 reaches the file by its bytes.
TEST(ComputeFileHashes, NameThatIsNotUtf8IsReadByItsBytes)
{
    TestFolder folder;
    // Bytes 0xE9 and 0xD5 here do not form valid UTF-8 sequences.
    const QByteArray nameBytes = "caf\xe9 \xd5\xd5.bin";
    const QByteArray nativePath = QFile::encodeName(folder.Path(QString())) + "/" + nameBytes;
    // The file is created through the raw byte path with O_EXCL, so no QString encoding is
    // involved in making it.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    // NameText turns the raw name bytes into the QString form that the code under test must map
    // back to the same bytes.
    const QString path = folder.Path(NameText(nameBytes));

    FileDigestMap digests;
    QString error;
    ASSERT_EQ(ComputeFileHashes(path, "hash:md5", digests, error), kHashOk) << error.toStdString();
    // This is the MD5 of "abc", the bytes just written.
    EXPECT_EQ(digests.value("hash:md5"), "900150983cd24fb0d6963f7d28e17f72");
}

// A file of several read buffers with a ragged tail, checked against independent implementations.
TEST(ComputeFileHashes, LargeFileMatchesOpenSslAndZlib)
{
    TestFolder folder;
    // Two full read buffers plus 12345 bytes, so the last read is partial.
    const QByteArray data = PseudoRandomBytes(kHashReadBufferSize * 2 + 12345);
    const QString path = folder.Write("large.bin", data);
    const QStringList expected = IndependentDigests(data);

    FileDigestMap digests;
    QString error;
    ASSERT_EQ(ComputeFileHashes(path, QString(), digests, error), kHashOk);
    for (qsizetype i = 0; i < kIndependentKeys.size(); ++i)
        EXPECT_EQ(digests.value(kIndependentKeys[i]), expected[i]) << kIndependentKeys[i].toStdString();

    // One algorithm alone reads sequentially, all six in parallel: both must agree.
    for (const QString& key : kAllKeys) {
        FileDigestMap single;
        ASSERT_EQ(ComputeFileHashes(path, key, single, error), kHashOk);
        EXPECT_EQ(single.value(key), digests.value(key)) << key.toStdString();
    }
}

}  // namespace
