/*
 * Serves a path's "exif:" set from a process-wide cache when the file's identity still matches;
 * otherwise it reads the fields, formats them into a fresh set and caches the result.
 */
#include "metadata/exif/exif_property_reader.h"

#include "metadata/exif/exif_cache.h"
#include "metadata/exif/exif_field_reader.h"
#include "metadata/exif/exif_property_format.h"

ExifCache& ExifCache::Instance()
{
    // Built on first use and shared by the whole process.
    static ExifCache cache;
    return cache;
}

int32_t ReadExifProperties(const QString& path, ExifPropertySet& set, bool useCache)
{
    RegularFile file;
    if (file.Open(path) != RegularFile::OpenResult::Opened)
        return kExifFileNotFound;

    ExifCache& cache = ExifCache::Instance();
    if (useCache) {
        if (std::optional<CachedExifSet> cached = cache.Find(path)) {
            if (cached->identity == file.Identity()) {
                set = cached->set;
                return 0;
            }
            // Another file has taken this name since: its values must not be served.
            cache.Erase(path);
        }
    }

    ExifFieldRecord record;
    if (ReadExifFields(file, record) == 0)
        return kExifNoData;

    // The set is cleared only once data was found, so a kExifNoData return leaves the caller's set
    // untouched.
    set.path = path;
    set.values.clear();
    set.keys.clear();
    AddExifProperties(record, set);
    if (useCache)
        cache.Insert(path, CachedExifSet {file.Identity(), set});
    return 0;
}

void ClearExifCache()
{
    ExifCache::Instance().Clear();
}
