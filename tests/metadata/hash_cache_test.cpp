/*
 * Tests for HashCache and GetFileHashCached. HashCache is a bounded map from "path|tag" keys to a
 * digest paired with the file's FileIdentity; when full it drops the oldest insert.
 * GetFileHashCached serves a hit whose identity still matches the file. On a miss it computes all
 * digests in one read and caches each of them. The tests check eviction order, staleness after a
 * rewrite that keeps the same size and modified time or after a rename, that a reader on another
 * thread never exposes a half-filled set of digests, the sha2 alias and that failures are not
 * cached.
 */
#include "metadata/digest/hash_cache.h"

#include "test_files.h"

#include <QFile>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

namespace {

CachedDigest Digest(const QString& text)
{
    // An empty FileIdentity is enough here, since these tests only exercise the map itself.
    return CachedDigest {FileIdentity(), text};
}

TEST(HashCache, FullCacheDropsTheOldestInsert)
{
    HashCache cache;
    // 10001 inserts into a default cache of 10000 entries push out only "0", the first one
    // inserted.
    for (int i = 0; i <= 10000; ++i)
        cache.Insert(QString::number(i), Digest("d"));
    EXPECT_EQ(cache.Size(), 10000u);
    EXPECT_FALSE(cache.Find("0"));
    EXPECT_TRUE(cache.Find("1"));
    EXPECT_TRUE(cache.Find("10000"));
}

TEST(HashCache, LookupDoesNotReorderButReinsertMovesToFront)
{
    // After a, b and c, the look-up of a leaves it oldest, so inserting d evicts a and leaves b, c
    // and d.
    HashCache cache(3);
    cache.Insert("a", Digest("1"));
    cache.Insert("b", Digest("2"));
    cache.Insert("c", Digest("3"));
    EXPECT_EQ(cache.Find("a")->digest, "1");
    cache.Insert("d", Digest("4"));
    EXPECT_FALSE(cache.Find("a")) << "a look-up must not save the oldest entry";

    // Reinserting b keeps its old digest but makes it newest. Inserting e then evicts c, which is
    // now the oldest.
    cache.Insert("b", Digest("changed"));
    EXPECT_EQ(cache.Find("b")->digest, "2") << "a present key keeps its digest";
    cache.Insert("e", Digest("5"));
    EXPECT_FALSE(cache.Find("c"));
    EXPECT_TRUE(cache.Find("b"));

    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
}

class HashCacheFiles : public ::testing::Test {
protected:
    void SetUp() override { ClearHashCache(); }
    void TearDown() override { ClearHashCache(); }
    TestFolder folder;
};

TEST_F(HashCacheFiles, OneReadKeepsEveryDigestAndHitsAreServedFromTheCache)
{
    const QString path = folder.Write("f.txt", "123456789");
    FileDigestMap digests;
    QString error;
    ASSERT_EQ(GetFileHashCached(path, "hash:crc32", digests, error), kHashOk);
    EXPECT_EQ(digests.value("hash:crc32"), "cbf43926");
    // Entries are keyed as path, "|" and tag. A crc32 request also stores the MD5 of the same
    // read.
    const std::optional<CachedDigest> md5 = HashCache::Instance().Find(path + "|hash:md5");
    ASSERT_TRUE(md5) << "the read for one tag keeps the others";
    EXPECT_EQ(md5->digest, "25f9e794323b453885f5181f1b624d0b");

    // Only a hit can give a digest the file does not have.
    HashCache::Instance().Erase(path + "|hash:sha1");
    // The entry is planted with the file's real identity, so it counts as valid and the call must
    // answer from it instead of reading the file.
    HashCache::Instance().Insert(path + "|hash:sha1", CachedDigest {*ReadFileIdentity(path), "from the cache"});
    FileDigestMap again {{"other", "kept"}};
    ASSERT_EQ(GetFileHashCached(path, "hash:sha1", again, error), kHashOk);
    EXPECT_EQ(again.value("hash:sha1"), "from the cache");
    EXPECT_EQ(again.value("other"), "kept") << "a hit adds to the map without emptying it";
}

TEST_F(HashCacheFiles, SameSizeRewriteWithTheModifiedTimePutBackIsReadAgain)
{
    const QString path = folder.Write("f.txt", "123456789");
    FileDigestMap digests;
    QString error;
    ASSERT_EQ(GetFileHashCached(path, "hash:crc32", digests, error), kHashOk);
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat before;
    ASSERT_EQ(::stat(nativePath.constData(), &before), 0);
    folder.Write("f.txt", "987654321");
    // UTIME_OMIT leaves the access time alone, and the old modified time is written back. Size and
    // modified time then match the first version, yet the cache must still notice that the content
    // changed.
    const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, nativePath.constData(), times, 0), 0);
    FileDigestMap again;
    ASSERT_EQ(GetFileHashCached(path, "hash:crc32", again, error), kHashOk);
    FileDigestMap reference;
    ASSERT_EQ(ComputeFileHashes(path, QString(), reference, error), kHashOk);
    EXPECT_EQ(again.value("hash:crc32"), reference.value("hash:crc32"));
    EXPECT_NE(again.value("hash:crc32"), "cbf43926");
    // Else a reader aside that waits for the file's digests to be cached reads it for ever.
    EXPECT_TRUE(HasCachedDigests(path)) << "the new digests replace the old file's";
    FileDigestMap hit;
    ASSERT_EQ(GetFileHashCached(path, "hash:md5", hit, error), kHashOk);
    EXPECT_EQ(hit.value("hash:md5"), reference.value("hash:md5"));
}

// The window takes a file's digests from the cache once HasCachedDigests says they are there, while the reader
// aside may still be putting them in.
TEST_F(HashCacheFiles, AFileSeenCachedHasEveryDigestCached)
{
    QStringList paths;
    for (int i = 0; i < 1000; ++i)
        paths << folder.Write(QString::number(i), "123456789");
    // Counts how many paths the reader thread has finished, so the main loop knows which path is
    // currently being read.
    std::atomic<int> reading {0};
    std::thread reader([&] {
        QString error;
        for (const QString& path : std::as_const(paths)) {
            FileDigestMap digests;
            GetFileHashCached(path, QString(), digests, error);
            reading.fetch_add(1);
        }
    });
    int seen = 0;
    int incomplete = 0;
    // i is the path the reader is working on right now. The loop ends once the reader has finished
    // all 1000.
    for (int i; (i = reading.load()) < paths.size();) {
        if (!HasCachedDigests(paths[i]))
            continue;
        ++seen;
        // Once a path is reported as cached, every other tag of that path must already be present.
        for (const char* tag : {"hash:md5", "hash:sha1", "hash:sha256", "hash:keccak", "hash:sha3"})
            incomplete += HashCache::Instance().Find(paths[i] + "|" + tag) ? 0 : 1;
    }
    reader.join();
    EXPECT_EQ(incomplete, 0) << "of " << seen << " looks";
}

TEST_F(HashCacheFiles, AFileRenamedOverAnotherGetsItsOwnDigest)
{
    const QString a = folder.Write("a.txt", "123456789");
    const QString b = folder.Write("b.txt", "abc");
    FileDigestMap digests;
    QString error;
    ASSERT_EQ(GetFileHashCached(a, "hash:crc32", digests, error), kHashOk);
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QFile::rename(b, a));
    FileDigestMap after;
    ASSERT_EQ(GetFileHashCached(a, "hash:crc32", after, error), kHashOk);
    // This is the CRC-32 of "abc", the content of b. a's old entry must not be served for the
    // renamed file.
    EXPECT_EQ(after.value("hash:crc32"), "352441c2");
}

TEST_F(HashCacheFiles, Sha2IsStoredUnderBothNamesAndHitsUnderItsOwn)
{
    const QString path = folder.Write("abc.txt", "abc");
    const QString expected = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    FileDigestMap digests;
    QString error;
    ASSERT_EQ(GetFileHashCached(path, "hash:sha2", digests, error), kHashOk);
    EXPECT_EQ(digests.value("hash:sha2"), expected);
    // A sha2 request returns the digest under both the alias and "hash:sha256".
    EXPECT_EQ(digests.value("hash:sha256"), expected);

    FileDigestMap hit;
    ASSERT_EQ(GetFileHashCached(path, "hash:sha2", hit, error), kHashOk);
    EXPECT_EQ(hit.value("hash:sha2"), expected);
}

TEST_F(HashCacheFiles, FailuresAreNotCached)
{
    const QString path = folder.Path("later.txt");
    FileDigestMap digests;
    QString error;
    EXPECT_EQ(GetFileHashCached(path, "hash:crc32", digests, error), kHashNotFound);
    EXPECT_EQ(error, "未找到");
    // A not-found result stores nothing, so creating the file later gives a real digest.
    EXPECT_EQ(HashCache::Instance().Size(), 0u);

    folder.Write("later.txt", "123456789");
    ASSERT_EQ(GetFileHashCached(path, "hash:crc32", digests, error), kHashOk);
    EXPECT_EQ(digests.value("hash:crc32"), "cbf43926");
}

}  // namespace
