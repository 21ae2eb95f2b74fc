#include "metadata/digest/hash_cache.h"

#include <utility>
#include <vector>

namespace {

// The tag whose digest another names: "hash:sha2" is SHA-256.
QString StoredTag(const QString& tag)
{
    return tag == QLatin1StringView("hash:sha2") ? QStringLiteral("hash:sha256") : tag;
}

QString CacheKey(const QString& path, const QString& storedTag)
{
    return path + QLatin1Char('|') + storedTag;
}

// The tag whose digest tells whether a file's digests are cached.
const QString kReadMarkTag = QStringLiteral("hash:crc32");

thread_local CachedDigestsOnlyScope* t_cachedOnly = nullptr;

}  // namespace

CachedDigestsOnlyScope::CachedDigestsOnlyScope() : m_outer(t_cachedOnly)
{
    t_cachedOnly = this;
}

CachedDigestsOnlyScope::~CachedDigestsOnlyScope()
{
    t_cachedOnly = m_outer;
    if (m_outer && m_missed)
        m_outer->m_missed = true;
}

HashCache& HashCache::Instance()
{
    static HashCache cache;
    return cache;
}

int GetFileHashCached(const QString& path, const QString& tag, FileDigestMap& digests, QString& error,
                      const std::atomic<bool>* cancel)
{
    if (!tag.isEmpty() && !IsDigestTag(tag))
        return kHashUnknownTag;
    HashCache& cache = HashCache::Instance();
    const std::optional<FileIdentity> identity = ReadFileIdentity(path);
    if (!tag.isEmpty() && identity) {
        if (std::optional<CachedDigest> cached = cache.Find(CacheKey(path, StoredTag(tag)))) {
            if (cached->identity == *identity) {
                digests.insert(tag, cached->digest);
                return kHashOk;
            }
        }
    }

    if (t_cachedOnly) {
        t_cachedOnly->m_missed = true;
        return kHashNotCached;
    }
    // One read gives every digest, and a file asked for one is mostly asked for the others too (a custom
    // column or a name of several digest tags): all six are kept.
    const int status = ComputeFileHashes(path, QString(), digests, error, cancel);
    if (status != kHashOk)
        return status;
    if (identity) {
        // All at once, replacing what an earlier version of the file left, and the tag HasCachedDigests looks at
        // first: a full cache drops it first too, so while it is there the others are.
        std::vector<std::pair<QString, CachedDigest>> entries;
        entries.reserve(size_t(digests.size()));
        for (auto it = digests.cbegin(); it != digests.cend(); ++it) {
            entries.emplace_back(CacheKey(path, it.key()), CachedDigest {*identity, it.value()});
            if (it.key() == kReadMarkTag)
                std::swap(entries.front(), entries.back());
        }
        cache.Put(entries);
    }
    if (tag == QLatin1StringView("hash:sha2"))
        digests.insert(tag, digests.value(StoredTag(tag)));
    return kHashOk;
}

bool HasCachedDigests(const QString& path)
{
    const std::optional<FileIdentity> identity = ReadFileIdentity(path);
    if (!identity)
        return false;
    const std::optional<CachedDigest> cached = HashCache::Instance().Find(CacheKey(path, kReadMarkTag));
    return cached && cached->identity == *identity;
}

void ClearHashCache()
{
    HashCache::Instance().Clear();
}
