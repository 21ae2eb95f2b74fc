#pragma once

#include <QMap>
#include <QString>

using TagValueMap = QMap<QString, QString>;

// The per-file values that tag groups name. Tag expansion asks at most once per expanded text for the
// EXIF values and for the properties, on the first key that needs them. Tests fake it.
class ITagValueSource {
public:
    virtual ~ITagValueSource() = default;
    // Formatted EXIF values keyed "exif:<Field>"; false when the file's values cannot be read.
    virtual bool ReadExifValues(const QString& path, TagValueMap& values) = 0;
    // Display values keyed by canonical name and by display label (the first property of a label keeps
    // it); false when the file's properties cannot be listed.
    virtual bool ReadFileProperties(const QString& path, TagValueMap& byName, TagValueMap& byLabel) = 0;
    // The digest for a lower-case "hash:" tag; false when it cannot be computed.
    virtual bool ReadFileDigest(const QString& path, const QString& tag, QString& digest) = 0;
};

// The metadata readers and their caches.
ITagValueSource& MetadataTagValues();
