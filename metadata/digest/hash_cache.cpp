#include "metadata/digest/hash_cache.h"

HashCache& HashCache::Instance()
{
    static HashCache cache;
    return cache;
}

int GetFileHashCached(const QString& path, const QString& tag, FileDigestMap& digests, QString& error)
{
    HashCache& cache = HashCache::Instance();
    const QString key = path + QLatin1Char('|') + tag;
    const std::optional<FileIdentity> identity = ReadFileIdentity(path);
    if (!tag.isEmpty() && identity) {
        if (std::optional<CachedDigest> cached = cache.Find(key)) {
            if (cached->identity == *identity) {
                digests.insert(tag, cached->digest);
                return kHashOk;
            }
            cache.Erase(key);
        }
    }

    const int status = ComputeFileHashes(path, tag, digests, error);
    if (status != kHashOk)
        return status;

    QString digest;
    if (tag == QLatin1StringView("hash:sha2")) {
        digest = digests.value(QStringLiteral("hash:sha256"));
        digests.insert(tag, digest);
    } else if (!tag.isEmpty()) {
        digest = digests.value(tag);
    }
    if (identity)
        cache.Insert(key, CachedDigest {*identity, digest});
    return status;
}

void ClearHashCache()
{
    HashCache::Instance().Clear();
}
