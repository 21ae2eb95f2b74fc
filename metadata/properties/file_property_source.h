#pragma once

#include "metadata/exif/exif_field_record.h"
#include "metadata/id3/id3v1_tag.h"

#include <QByteArray>
#include <QMimeType>
#include <QString>

#include <cstdint>
#include <optional>

// What Linux knows of one file, each source read the first time a property asks for it, so that reading one
// property costs only its own source.
class FilePropertySource {
public:
    enum SourceKind : unsigned { kStat = 1, kMime = 2, kExtendedAttributes = 4, kExif = 8, kId3 = 16 };

    explicit FilePropertySource(const QString& path);

    const QString& Path() const { return m_path; }
    // False when the path names nothing.
    bool Exists();
    // The sources read so far, as SourceKind bits.
    unsigned LoadedParts() const { return m_loaded; }

    struct StatFacts {
        uint64_t size = 0;
        int64_t modified = 0;
        int64_t accessed = 0;
        std::optional<int64_t> created;  // absent when the file system keeps no birth time
        uint32_t ownerId = 0;
        bool isFolder = false;
    };
    const StatFacts* Stat();
    const QMimeType& Mime();
    // The value of a "user." extended attribute, empty when absent.
    QString ExtendedAttribute(const char* name);
    // The EXIF and XMP fields of an image; empty for other files.
    const ExifFieldRecord& Exif();
    // The ID3v1 tag of an MP3 file; empty for other files.
    const CID3v1Tag& Id3();

private:
    QString m_path;
    QByteArray m_nativePath;
    unsigned m_loaded = 0;
    bool m_statOk = false;
    StatFacts m_stat;
    QMimeType m_mime;
    ExifFieldRecord m_exif;
    CID3v1Tag m_id3;
};
