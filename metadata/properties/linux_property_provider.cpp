/*
 * Maps each canonical property name to a function that builds its display text from one
 * FilePropertySource, pulling in only the sources that property needs. ProvidePropertyValue first
 * checks that the file exists, which caches a successful stat, so the providers dereference Stat()
 * without a null check. Several properties fall back from one source to another: the item date
 * from the EXIF capture date to the modified time, the title from an extended attribute to the ID3
 * title, and the author from an extended attribute to the EXIF artist. Empty text means no value.
 */
#include "metadata/properties/linux_property_provider.h"

#include "engine/text/attributes.h"
#include "engine/text/path_parts.h"
#include "metadata/exif/exif_number_text.h"
#include "metadata/properties/property_date_text.h"
#include "platform/file_attributes.h"
#include "platform/name_bytes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <pwd.h>
#include <unistd.h>

namespace {

using Provider = std::function<QString(FilePropertySource&)>;

QString DateText(std::optional<int64_t> seconds)
{
    // A zero or negative time counts as no date, and so does an absent birth time.
    return seconds && *seconds > 0 ? FormatPropertyDate(*seconds) : QString();
}

// The EXIF form "yyyy:MM:dd HH:mm:ss" (local time), or the ISO 8601 forms of a date that only XMP holds:
// "2021-07-14T09:30:15+02:00", with or without seconds, fractions and zone, or the date alone.
std::optional<int64_t> ExifDateSeconds(const QString& text)
{
    const QString trimmed = text.trimmed();
    // left(19) drops anything after the seconds. The result is local time, so "2021:07:14
    // 09:30:15" means that wall-clock time in the current zone.
    QDateTime date = QDateTime::fromString(trimmed.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    // Only a text with '-' at index 4, as in "2021-07-14", is tried as ISO 8601.
    if (!date.isValid() && trimmed.size() >= 10 && trimmed.at(4) == u'-')
        date = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    return date.isValid() ? std::optional<int64_t>(date.toSecsSinceEpoch()) : std::nullopt;
}

QString OwnerName(uint32_t uid)
{
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A zero return with found still null means there is no such user; a record too large for the
    // buffer also fails. Both cases fall back to the number, so uid 1000 gives "1000".
    if (::getpwuid_r(uid, &entry, buffer, sizeof(buffer), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// The perceived type by the MIME media type, in the words the interface uses.
QString PerceivedType(const QString& mimeName)
{
    // The part before the slash, for example "image" for "image/jpeg".
    const QString media = mimeName.section(QLatin1Char('/'), 0, 0);
    if (media == QLatin1StringView("image"))
        return QStringLiteral("图片");
    if (media == QLatin1StringView("audio"))
        return QStringLiteral("音频");
    if (media == QLatin1StringView("video"))
        return QStringLiteral("视频");
    if (media == QLatin1StringView("text"))
        return QStringLiteral("文本");
    // Reached only by names outside the four media types above. For example, "application/zip" and
    // "application/x-compressed-tar" match here, and any other name takes the last word.
    if (mimeName.contains(QLatin1StringView("zip")) || mimeName.contains(QLatin1StringView("compressed"))
        || mimeName.contains(QLatin1StringView("tar")))
        return QStringLiteral("压缩");
    return QStringLiteral("应用程序");
}

QString ExposureText(double seconds)
{
    if (seconds <= 0)
        return QString();
    // Below one second, the text is "1/" followed by FormatExposureText's output; one second or
    // longer goes through FormatApertureText.
    if (seconds < 1)
        return QStringLiteral("1/") + FormatExposureText(seconds) + QStringLiteral(" 秒");
    return FormatApertureText(seconds) + QStringLiteral(" 秒");
}

QString Nonzero(double value, const QString& text)
{
    // The caller builds the text even when it is discarded; only a positive value keeps it.
    return value > 0 ? text : QString();
}

const QHash<QString, Provider>& Providers()
{
    // Built once, on first use, as a function-local static. Its keys must match the label table's
    // names, or that property never gets a value.
    static const QHash<QString, Provider> providers = {
        {"System.ItemNameDisplay", [](FilePropertySource& s) { return QFileInfo(s.Path()).fileName(); }},
        {"System.FileName", [](FilePropertySource& s) { return QFileInfo(s.Path()).fileName(); }},
        {"System.FileExtension",
         [](FilePropertySource& s) {
             // Folders get no extension, content type, perceived type or size; those providers
             // return empty for them.
             return s.Stat()->isFolder ? QString() : GetExtension(QFileInfo(s.Path()).fileName());
         }},
        {"System.ItemFolderPathDisplay", [](FilePropertySource& s) { return QFileInfo(s.Path()).absolutePath(); }},
        {"System.ItemPathDisplay", [](FilePropertySource& s) { return QFileInfo(s.Path()).absoluteFilePath(); }},
        {"System.ItemTypeText", [](FilePropertySource& s) { return s.Mime().comment(); }},
        {"System.ContentType", [](FilePropertySource& s) { return s.Stat()->isFolder ? QString() : s.Mime().name(); }},
        {"System.PerceivedType",
         [](FilePropertySource& s) { return s.Stat()->isFolder ? QString() : PerceivedType(s.Mime().name()); }},
        {"System.Size",
         [](FilePropertySource& s) {
             return s.Stat()->isFolder ? QString() : QString::number(s.Stat()->size) + QStringLiteral(" 字节");
         }},
        {"System.DateModified", [](FilePropertySource& s) { return DateText(s.Stat()->modified); }},
        {"System.DateCreated", [](FilePropertySource& s) { return DateText(s.Stat()->created); }},
        {"System.DateAccessed", [](FilePropertySource& s) { return DateText(s.Stat()->accessed); }},
        {"System.ItemDate",
         [](FilePropertySource& s) {
             const std::optional<int64_t> taken = ExifDateSeconds(s.Exif().DateTimeOriginal);
             // Without an EXIF or XMP capture date, the modified time is used, so an image without
             // tags still gets a date.
             return DateText(taken ? taken : std::optional<int64_t>(s.Stat()->modified));
         }},
        {"System.FileOwner", [](FilePropertySource& s) { return OwnerName(s.Stat()->ownerId); }},
        {"System.FileAttributes",
         [](FilePropertySource& s) {
             uint32_t attributes = 0;
             // If the attributes cannot be read, the result is empty text rather than the letters
             // for no attributes.
             if (!readFileAttributes(NameBytes(s.Path()), attributes).ok())
                 return QString();
             return FormatAttributeLetters(attributes);
         }},
        {"System.Title",
         [](FilePropertySource& s) {
             const QString title = s.ExtendedAttribute("user.dublincore.title");
             // The extended attribute takes precedence. The ID3 tag is read only when the
             // attribute is empty, and its title is empty for non-MP3 files.
             return title.isEmpty() ? s.Id3().GetTitle() : title;
         }},
        {"System.Author",
         [](FilePropertySource& s) {
             const QString author = s.ExtendedAttribute("user.dublincore.creator");
             return author.isEmpty() ? s.Exif().Artist : author;
         }},
        {"System.Comment", [](FilePropertySource& s) { return s.ExtendedAttribute("user.xdg.comment"); }},
        {"System.Keywords", [](FilePropertySource& s) { return s.ExtendedAttribute("user.xdg.tags"); }},
        {"System.Photo.DateTaken",
         [](FilePropertySource& s) { return DateText(ExifDateSeconds(s.Exif().DateTimeOriginal)); }},
        {"System.Photo.CameraManufacturer", [](FilePropertySource& s) { return s.Exif().Make; }},
        {"System.Photo.CameraModel", [](FilePropertySource& s) { return s.Exif().Model; }},
        {"System.Photo.FNumber",
         [](FilePropertySource& s) {
             return Nonzero(s.Exif().FNumber, QStringLiteral("f/") + FormatApertureText(s.Exif().FNumber));
         }},
        {"System.Photo.ExposureTime", [](FilePropertySource& s) { return ExposureText(s.Exif().ExposureTime); }},
        {"System.Photo.FocalLength",
         [](FilePropertySource& s) {
             return Nonzero(s.Exif().FocalLength,
                            FormatFocalLengthText(s.Exif().FocalLength) + QStringLiteral(" 毫米"));
         }},
        {"System.Photo.ISOSpeed",
         [](FilePropertySource& s) {
             return Nonzero(s.Exif().ISOSpeedRatings,
                            QStringLiteral("ISO-") + QString::number(s.Exif().ISOSpeedRatings));
         }},
        {"System.Image.Dimensions",
         [](FilePropertySource& s) {
             const ExifFieldRecord& exif = s.Exif();
             // The tag sizes count only when both are nonzero. For example, ImageWidth 4000 with
             // ImageHeight 0 falls back to both frame sizes.
             const bool tagged = exif.ImageWidth != 0 && exif.ImageHeight != 0;
             const uint32_t width = tagged ? exif.ImageWidth : exif.FrameWidth;
             const uint32_t height = tagged ? exif.ImageHeight : exif.FrameHeight;
             if (width == 0 || height == 0)
                 return QString();
             return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
         }},
        {"System.Music.Artist", [](FilePropertySource& s) { return s.Id3().GetArtist(); }},
        {"System.Music.AlbumTitle", [](FilePropertySource& s) { return s.Id3().GetAlbum(); }},
        {"System.Music.TrackNumber",
         [](FilePropertySource& s) {
             // The track byte is signed, so a byte above 127 reads as negative and, like 0, gives
             // no number.
             return s.Id3().GetTrack() > 0 ? QString::number(s.Id3().GetTrack()) : QString();
         }},
        {"System.Media.Year", [](FilePropertySource& s) { return s.Id3().GetYear().trimmed(); }},
    };
    return providers;
}

}  // namespace

QString ProvidePropertyValue(FilePropertySource& source, const QString& canonicalName)
{
    if (!source.Exists())
        return QString();
    const auto it = Providers().constFind(canonicalName);
    // An unknown name gives empty text, the same as a known name that has no value.
    return it == Providers().constEnd() ? QString() : (*it)(source);
}
