#pragma once

#include "metadata/cache/insertion_ordered_cache.h"
#include "metadata/exif/exif_property_set.h"
#include "metadata/io/regular_file.h"

// A set together with the identity of the file it was read from.
struct CachedExifSet {
    FileIdentity identity;
    ExifPropertySet set;
};

// EXIF sets already read, by path.
class ExifCache : public InsertionOrderedCache<CachedExifSet> {
public:
    static constexpr size_t kDefaultCapacity = 10000;

    explicit ExifCache(size_t capacity = kDefaultCapacity) : InsertionOrderedCache(capacity) { }

    // The one cache of the process.
    static ExifCache& Instance();
};
