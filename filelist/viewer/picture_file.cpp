#include "picture_file.h"
#include "platform/name_bytes.h"

#include "platform/file_read.h"

#include <QBuffer>
#include <QImageReader>

#include <array>

#include <sys/stat.h>

namespace {

constexpr std::array<const char*, 7> kExtensions = {".BMP", ".RLE", ".DIB", ".GIF", ".JPG", ".WMF", ".EMF"};
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;
constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;
// Anything larger is shrunk once on loading, so that painting at a new window size stays quick.
constexpr int kMaxShownSide = 4096;

bool ExistsAsFile(const QString& path)
{
    struct stat status;
    return ::stat(NameBytes(path).constData(), &status) == 0;
}

// A FIFO or a device named like a picture is refused, never waited on.
bool ReadPictureBytes(const QString& path, QByteArray& bytes)
{
    FileReadResult read = ReadRegularFile(path, kMaxFileBytes);
    bytes = std::move(read.bytes);
    return read.ok() && !bytes.isEmpty();
}

}  // namespace

QStringList CPictureFile::Candidates(const QString& path)
{
    const QString upper = path.toUpper();
    for (const char* extension : kExtensions) {
        if (upper.size() >= 4 && upper.endsWith(QLatin1String(extension)))
            return {path};
    }
    // Linux names keep their case, so both spellings of an extension are tried.
    QStringList candidates;
    for (const char* extension : kExtensions) {
        const QString added = QLatin1String(extension);
        candidates << path + added.toLower() << path + added;
    }
    return candidates;
}

bool CPictureFile::Load(const QString& path, const QSize& largest)
{
    // An empty path would try ".bmp" and its kin in the working folder.
    if (path.isEmpty()) {
        Clear();
        return false;
    }
    bool loaded = false;
    for (const QString& candidate : Candidates(path)) {
        if (ExistsAsFile(candidate))
            loaded = LoadFile(candidate, largest);
    }
    return loaded;
}

bool CPictureFile::LoadFile(const QString& path, const QSize& largest)
{
    Clear();
    QByteArray bytes;
    if (!ReadPictureBytes(path, bytes))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels && reader.format() != "jpeg")
        return false;
    const QSize shown(kMaxShownSide, kMaxShownSide);
    const QSize bound = largest.isValid() ? largest.boundedTo(shown) : shown;
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return false;
    if (image.width() > bound.width() || image.height() > bound.height())
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_image = image;
    return true;
}
