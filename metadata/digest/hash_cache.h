#pragma once

#include "metadata/cache/insertion_ordered_cache.h"
#include "metadata/digest/file_hashes.h"
#include "metadata/io/regular_file.h"

#include <QString>

// A digest together with the identity of the file it was computed from.
struct CachedDigest {
    FileIdentity identity;
    QString digest;
};

// Digests already computed, keyed by path + "|" + tag.
class HashCache : public InsertionOrderedCache<CachedDigest> {
public:
    static constexpr size_t kDefaultCapacity = 10000;

    explicit HashCache(size_t capacity = kDefaultCapacity) : InsertionOrderedCache(capacity) { }

    // The one cache of the process.
    static HashCache& Instance();
};

// ComputeFileHashes behind HashCache: 0 on a cache hit, which adds the digest to `digests` under the tag
// without emptying the map first. A miss reads the file once for all six digests, keeps them all and leaves
// them all in `digests`. A hit needs the same file (device, inode, size, modified and changed times), so a
// file renamed over another, or rewritten with its modified time put back, never gives the old digest.
int GetFileHashCached(const QString& path, const QString& tag, FileDigestMap& digests, QString& error,
                      const std::atomic<bool>* cancel = nullptr);

// While one lives, GetFileHashCached on its thread gives what the cache holds and reads no file: a miss fails
// with kHashNotCached and is noted, so that a window thread never waits on a read it did not plan for.
class CachedDigestsOnlyScope {
public:
    CachedDigestsOnlyScope();
    ~CachedDigestsOnlyScope();
    CachedDigestsOnlyScope(const CachedDigestsOnlyScope&) = delete;
    CachedDigestsOnlyScope& operator=(const CachedDigestsOnlyScope&) = delete;

    // Whether a digest was asked for that the cache did not hold.
    bool Missed() const { return m_missed; }

private:
    friend int GetFileHashCached(const QString&, const QString&, FileDigestMap&, QString&, const std::atomic<bool>*);
    CachedDigestsOnlyScope* m_outer;
    bool m_missed = false;
};

// Whether the cache holds the digests of the file as it is now.
bool HasCachedDigests(const QString& path);

// Empties the process's cache, oldest entry first.
void ClearHashCache();
