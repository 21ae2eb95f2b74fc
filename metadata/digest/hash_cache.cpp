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
    if (!tag.isEmpty()) {
        if (std::optional<QString> cached = cache.Find(key)) {
            digests.insert(tag, *cached);
            return kHashOk;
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
    cache.Insert(key, digest);
    return status;
}

void ClearHashCache()
{
    HashCache::Instance().Clear();
}
