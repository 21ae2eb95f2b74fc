/*
 * Reads tag values from file metadata: Exif properties, file properties by name and by label, and
 * cached file digests. MetadataTagValues returns one function-local static instance to every
 * caller.
 */
#include "engine/tag_value_source.h"

#include "metadata/digest/hash_cache.h"
#include "metadata/exif/exif_property_reader.h"
#include "metadata/properties/file_properties.h"

namespace {

class MetadataTagValueSource final : public ITagValueSource {
public:
    bool ReadExifValues(const QString& path, TagValueMap& values) override
    {
        ExifPropertySet set;
        // Any nonzero result counts as failure and leaves values unchanged.
        if (ReadExifProperties(path, set, true) != 0)
            return false;
        values = set.values;
        return true;
    }

    bool ReadFileProperties(const QString& path, TagValueMap& byName, TagValueMap& byLabel) override
    {
        FilePropertyList records;
        FilePropertyIndex labelIndex;
        FilePropertyIndex nameIndex;
        // A negative result means failure. Otherwise, each index maps a key to a position in
        // records, and the maps receive that record's display value.
        if (EnumerateFileProperties(path, records, labelIndex, nameIndex) < 0)
            return false;
        for (auto it = nameIndex.cbegin(); it != nameIndex.cend(); ++it)
            byName.insert(it.key(), records[size_t(it.value())].displayValue);
        for (auto it = labelIndex.cbegin(); it != labelIndex.cend(); ++it)
            byLabel.insert(it.key(), records[size_t(it.value())].displayValue);
        return true;
    }

    bool ReadFileDigest(const QString& path, const QString& tag, QString& digest) override
    {
        FileDigestMap digests;
        QString error;
        // The read fails when the hash call does not report kHashOk or the digest map lacks the
        // requested tag; digest is left unchanged in that case.
        if (GetFileHashCached(path, tag, digests, error) != kHashOk || !digests.contains(tag))
            return false;
        digest = digests.value(tag);
        return true;
    }
};

}  // namespace

ITagValueSource& MetadataTagValues()
{
    static MetadataTagValueSource source;
    return source;
}
