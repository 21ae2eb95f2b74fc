#include "metadata/digest/hash_cache.h"

#include <QHashFunctions>

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

namespace {

struct CacheRecord
{
    QString key;
    QString digest;
};

struct QStringHasher
{
    size_t operator()(const QString& text) const { return qHash(text); }
};

using RecordContainer = boost::multi_index_container<
    CacheRecord,
    boost::multi_index::indexed_by<
        boost::multi_index::sequenced<>,
        boost::multi_index::hashed_unique<boost::multi_index::member<CacheRecord, QString, &CacheRecord::key>,
                                          QStringHasher>>>;

} // namespace

struct HashCache::Records
{
    RecordContainer container;
};

HashCache::HashCache(size_t capacity) : m_records(std::make_unique<Records>()), m_capacity(capacity) {}

HashCache::~HashCache() = default;

HashCache& HashCache::Instance()
{
    static HashCache cache;
    return cache;
}

std::optional<QString> HashCache::Find(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const auto& byKey = m_records->container.get<1>();
    const auto it = byKey.find(key);
    if (it == byKey.end())
        return std::nullopt;
    return it->digest;
}

void HashCache::Insert(const QString& key, const QString& digest)
{
    std::lock_guard lock(m_mutex);
    auto& sequence = m_records->container.get<0>();
    const auto [it, inserted] = sequence.push_front(CacheRecord{key, digest});
    if (!inserted)
        sequence.relocate(sequence.begin(), it);
    if (sequence.size() > m_capacity)
        sequence.pop_back();
}

void HashCache::Clear()
{
    std::lock_guard lock(m_mutex);
    auto& sequence = m_records->container.get<0>();
    while (!sequence.empty())
        sequence.pop_back();
}

size_t HashCache::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_records->container.size();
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
