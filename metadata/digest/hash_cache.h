#pragma once

#include "metadata/digest/file_hashes.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

// Digests already computed, keyed by path + "|" + tag, newest first. A full cache drops its oldest entry;
// a look-up does not count as use. Safe to call from several threads.
class HashCache
{
public:
    static constexpr size_t kDefaultCapacity = 10000;

    explicit HashCache(size_t capacity = kDefaultCapacity);
    ~HashCache();
    HashCache(const HashCache&) = delete;
    HashCache& operator=(const HashCache&) = delete;

    // The one cache of the process.
    static HashCache& Instance();

    std::optional<QString> Find(const QString& key) const;
    // A key already present keeps its digest and moves to the front.
    void Insert(const QString& key, const QString& digest);
    void Clear();
    size_t Size() const;

private:
    struct Records;
    mutable std::mutex m_mutex;
    std::unique_ptr<Records> m_records;
    size_t m_capacity;
};

// ComputeFileHashes behind HashCache: 0 on a cache hit, which adds the digest to `digests` under the tag
// without emptying the map first.
int GetFileHashCached(const QString& path, const QString& tag, FileDigestMap& digests, QString& error);

// Empties the process's cache, oldest entry first.
void ClearHashCache();
