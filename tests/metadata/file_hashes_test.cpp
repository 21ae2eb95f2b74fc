#include "metadata/digest/file_hashes.h"

#include "test_files.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <chrono>
#include <random>

namespace {

const QStringList kAllKeys = {"hash:crc32", "hash:md5", "hash:sha1", "hash:sha256", "hash:keccak", "hash:sha3"};

QByteArray PseudoRandomBytes(qsizetype size)
{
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
    const Case cases[] = {
        {folder.Path(""), "hash:md5", kHashIsFolder, "文件夹"},
        {folder.Path("missing.bin"), "hash:md5", kHashNotFound, "未找到"},
        {fifo, "hash:md5", kHashCannotOpen, "无法打开文件"},
        {fifo, QString(), kHashCannotOpen, "无法打开文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FileDigestMap digests {{"stale", "x"}};
        QString error;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(ComputeFileHashes(c.path, c.tag, digests, error), c.status);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));  // never waits on the FIFO
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(digests.isEmpty());
    }
}

TEST(ComputeFileHashes, UnknownTagTouchesNothing)
{
    TestFolder folder;
    const QString path = folder.Write("a.txt", "abc");
    for (const QString tag : {"HASH:MD5", "hash:crc", "md5"}) {
        FileDigestMap digests {{"kept", "1"}};
        QString error = "kept";
        EXPECT_EQ(ComputeFileHashes(path, tag, digests, error), kHashUnknownTag);
        EXPECT_EQ(digests.value("kept"), "1");
        EXPECT_EQ(error, "kept");
    }
}

QString OpenSslDigest(const EVP_MD* algorithm, const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &length, algorithm, nullptr), 1);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex());
}

// A file of several read buffers with a ragged tail, checked against independent implementations.
TEST(ComputeFileHashes, LargeFileMatchesOpenSslAndZlib)
{
    TestFolder folder;
    const QByteArray data = PseudoRandomBytes(kHashReadBufferSize * 2 + 12345);
    const QString path = folder.Write("large.bin", data);
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
    const QStringList expected = {QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')),
                                  OpenSslDigest(EVP_md5(), data), OpenSslDigest(EVP_sha1(), data),
                                  OpenSslDigest(EVP_sha256(), data), OpenSslDigest(EVP_sha3_256(), data)};

    FileDigestMap digests;
    QString error;
    ASSERT_EQ(ComputeFileHashes(path, QString(), digests, error), kHashOk);
    EXPECT_EQ(digests.value("hash:crc32"), expected[0]);
    EXPECT_EQ(digests.value("hash:md5"), expected[1]);
    EXPECT_EQ(digests.value("hash:sha1"), expected[2]);
    EXPECT_EQ(digests.value("hash:sha256"), expected[3]);
    EXPECT_EQ(digests.value("hash:sha3"), expected[4]);

    // One algorithm alone reads sequentially, all six in parallel: both must agree.
    for (const QString& key : kAllKeys) {
        FileDigestMap single;
        ASSERT_EQ(ComputeFileHashes(path, key, single, error), kHashOk);
        EXPECT_EQ(single.value(key), digests.value(key)) << key.toStdString();
    }
}

}  // namespace
