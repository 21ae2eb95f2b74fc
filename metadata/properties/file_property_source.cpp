/*
 * Reads each source of one file's facts on first request and caches it. The bit in m_loaded is set
 * before the read, so a failed read is not retried. Stat backs both Exists and Mime. EXIF is read
 * only for files with a listed image suffix, and ID3 only for files with an mp3 suffix.
 */
#include "metadata/properties/file_property_source.h"

#include "metadata/exif/exif_field_reader.h"
#include "metadata/io/regular_file.h"
#include "platform/name_bytes.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

const QStringList kImageSuffixes = {"jpg", "jpeg", "tif", "tiff", "cr2", "nef"};

}  // namespace

FilePropertySource::FilePropertySource(const QString& path) : m_path(path), m_nativePath(NameBytes(path))
{
}

bool FilePropertySource::Exists()
{
    return Stat() != nullptr;
}

const FilePropertySource::StatFacts* FilePropertySource::Stat()
{
    if (!(m_loaded & kStat)) {
        // Set before statx, so a missing file is stat'ed only once and Stat keeps returning null
        // afterwards.
        m_loaded |= kStat;
        struct statx st;
        // Flags of 0 follow links. The birth time is requested, but it is kept only when the
        // returned mask says the file system supplied it.
        if (!m_nativePath.isEmpty()
            && ::statx(AT_FDCWD, m_nativePath.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) == 0) {
            m_statOk = true;
            m_stat.size = st.stx_size;
            m_stat.modified = st.stx_mtime.tv_sec;
            m_stat.accessed = st.stx_atime.tv_sec;
            if (st.stx_mask & STATX_BTIME)
                m_stat.created = st.stx_btime.tv_sec;
            m_stat.ownerId = st.stx_uid;
            m_stat.isFolder = S_ISDIR(st.stx_mode);
        }
    }
    return m_statOk ? &m_stat : nullptr;
}

const QMimeType& FilePropertySource::Mime()
{
    if (!(m_loaded & kMime)) {
        m_loaded |= kMime;
        const StatFacts* stat = Stat();
        // A folder gets the directory type. Anything else is typed by its name alone, without
        // reading content, so "a.JPG" gets the JPEG type whatever its bytes are.
        m_mime = stat && stat->isFolder ? QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"))
                                        : QMimeDatabase().mimeTypeForFile(m_path, QMimeDatabase::MatchExtension);
    }
    return m_mime;
}

QString FilePropertySource::ExtendedAttribute(const char* name)
{
    // Not cached: every call reads the attribute again, and the bit only records that one was
    // read.
    m_loaded |= kExtendedAttributes;
    char value[4096];
    // A value longer than the buffer fails with ERANGE and, like an absent attribute, gives empty
    // text.
    const ssize_t length = ::getxattr(m_nativePath.constData(), name, value, sizeof(value));
    if (length <= 0)
        return QString();
    return QString::fromUtf8(value, length).trimmed();
}

const ExifFieldRecord& FilePropertySource::Exif()
{
    if (!(m_loaded & kExif)) {
        m_loaded |= kExif;
        RegularFile file;
        // suffix() is the text after the last dot, lowercased here, so "IMG_1.JPG" matches "jpg".
        // An unlisted suffix or a failed open leaves the record empty.
        if (kImageSuffixes.contains(QFileInfo(m_path).suffix().toLower())
            && file.Open(m_nativePath) == RegularFile::OpenResult::Opened)
            ReadExifFields(file, m_exif);
    }
    return m_exif;
}

const CID3v1Tag& FilePropertySource::Id3()
{
    if (!(m_loaded & kId3)) {
        m_loaded |= kId3;
        // Read's result is ignored because Read clears the fields first, so a failed read leaves
        // them empty.
        if (QFileInfo(m_path).suffix().compare(QLatin1StringView("mp3"), Qt::CaseInsensitive) == 0)
            m_id3.Read(m_nativePath);
    }
    return m_id3;
}
