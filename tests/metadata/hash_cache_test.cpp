#include "metadata/digest/hash_cache.h"

#include "test_files.h"

#include <gtest/gtest.h>

namespace {

TEST(HashCache, FullCacheDropsTheOldestInsert)
{
    HashCache cache;
    for (int i = 0; i <= 10000; ++i)
        cache.Insert(QString::number(i), "d");
    EXPECT_EQ(cache.Size(), 10000u);
    EXPECT_FALSE(cache.Find("0"));
    EXPECT_TRUE(cache.Find("1"));
    EXPECT_TRUE(cache.Find("10000"));
}

TEST(HashCache, LookupDoesNotReorderButReinsertMovesToFront)
{
    HashCache cache(3);
    cache.Insert("a", "1");
    cache.Insert("b", "2");
    cache.Insert("c", "3");
    EXPECT_EQ(cache.Find("a"), QString("1"));
    cache.Insert("d", "4");
    EXPECT_FALSE(cache.Find("a")) << "a look-up must not save the oldest entry";

    cache.Insert("b", "changed");
    EXPECT_EQ(cache.Find("b"), QString("2")) << "a present key keeps its digest";
    cache.Insert("e", "5");
    EXPECT_FALSE(cache.Find("c"));
    EXPECT_TRUE(cache.Find("b"));

    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
}

class HashCacheFiles : public ::testing::Test
{
protected:
    void SetUp() override { ClearHashCache(); }
    void TearDown() override { ClearHashCache(); }
    TestFolder folder;
};

TEST_F(HashCacheFiles, SecondRequestIsServedWithoutReadingTheFile)
{
    const QString path = folder.Write("f.txt", "123456789");
    FileDigestMap digests;
    QString error;
    ASSERT_EQ(GetFileHashCached(path, "hash:crc32", digests, error), kHashOk);
    EXPECT_EQ(digests.value("hash:crc32"), "cbf43926");

    folder.Write("f.txt", "changed content");
    FileDigestMap again{{"other", "kept"}};
    ASSERT_EQ(GetFileHashCached(path, "hash:crc32", again, error), kHashOk);
    EXPECT_EQ(again.value("hash:crc32"), "cbf43926");
    EXPECT_EQ(again.value("other"), "kept") << "a hit adds to the map without emptying it";

    FileDigestMap md5;
    ASSERT_EQ(GetFileHashCached(path, "hash:md5", md5, error), kHashOk);
    EXPECT_EQ(md5.value("hash:md5"), "5c6067f43a7a6f4013c58b0044697dc6") << "another tag reads the file again";

    ClearHashCache();
    FileDigestMap fresh;
    ASSERT_EQ(GetFileHashCached(path, "hash:crc32", fresh, error), kHashOk);
    EXPECT_NE(fresh.value("hash:crc32"), "cbf43926");
}

TEST_F(HashCacheFiles, Sha2IsStoredUnderBothNamesAndHitsUnderItsOwn)
{
    const QString path = folder.Write("abc.txt", "abc");
    const QString expected = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    FileDigestMap digests;
    QString error;
    ASSERT_EQ(GetFileHashCached(path, "hash:sha2", digests, error), kHashOk);
    EXPECT_EQ(digests.value("hash:sha2"), expected);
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
    EXPECT_EQ(HashCache::Instance().Size(), 0u);

    folder.Write("later.txt", "123456789");
    ASSERT_EQ(GetFileHashCached(path, "hash:crc32", digests, error), kHashOk);
    EXPECT_EQ(digests.value("hash:crc32"), "cbf43926");
}

} // namespace
