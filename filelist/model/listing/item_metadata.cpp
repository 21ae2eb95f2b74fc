/*
 * Fills a listed item's extra values from image EXIF data or an MP3's ID3v1 tag, choosing the
 * reader by the name's case-folded extension. Both functions take their readers from the folder
 * level's FolderScanReaders, so each reader is made once per folder and reused, and the JPEG
 * reader is cleared before each file. A file that fails to open, decode or read leaves the record
 * as it was.
 */
#include "item_metadata.h"

#include "folder_scan.h"

#include "engine/text/case_mapping.h"
#include "engine/text/path_parts.h"
#include "filelist/model/list_item_data.h"
#include "metadata/exif/jpeg_exif_reader.h"
#include "metadata/exif/tiff_exif_reader.h"
#include "metadata/id3/id3v1_tag.h"

namespace {

// The values both readers give.
template <typename Reader> void StoreExifValues(const Reader& reader, ListItemData& record)
{
    ListItemExtras& extras = record.Extras();
    extras.hasExif = true;
    extras.exifOriginal = reader.GetDateTimeOriginal();
    extras.exifDigitized = reader.GetDateTimeDigitized();
    extras.exifDateTime = reader.GetDateTime();
    extras.timeTaken = reader.GetLatestDate();
    extras.aperture = reader.GetAperture();
    extras.exposureTime = reader.GetExposure();
    extras.exposureBias = reader.GetExposureBias();
    extras.focalLength = reader.GetFocalLength();
    extras.exifComment = reader.GetComment();
}

void ReadJpeg(CJpegExifReader& reader, const QByteArray& nativePath, ListItemData& record)
{
    reader.Clear();
    if (!reader.Open(nativePath))
        return;
    if (reader.Decode()) {
        StoreExifValues(reader, record);
        // The capture time only: a file's DateTime alone is when it was last edited.
        ListItemExtras& extras = record.Extras();
        // Replaces the reader's latest date with a capture time: original 0 and digitized 1000
        // gives 1000, while a file with only DateTime gets 0, so an edit time never counts as
        // taken.
        if (extras.exifOriginal != 0)
            extras.timeTaken = extras.exifOriginal;
        else if (extras.exifDigitized != 0)
            extras.timeTaken = extras.exifDigitized;
        else if (extras.exifDateTime != 0)
            extras.timeTaken = 0;
        record.Extras().cameraMake = reader.GetCameraMake();
        record.Extras().cameraModel = reader.GetCameraModel();
    }
    reader.Close();
}

void ReadTiff(CTiffExifReader& reader, const QByteArray& nativePath, ListItemData& record)
{
    if (!reader.Open(nativePath))
        return;
    if (reader.Read())
        StoreExifValues(reader, record);
    reader.Close();
}

}  // namespace

void ReadItemExif(FolderScanReaders& readers, const QByteArray& nativePath, const QString& name, ListItemData& record)
{
    // Case-folded so that "IMG.JPG" matches as well; the raw endings cr2, crw and nef go to the
    // TIFF reader.
    const QString extension = FoldCaseUnits(GetExtension(name));
    if (extension == u".jpg" || extension == u".jpeg")
        ReadJpeg(readers.Jpeg(), nativePath, record);
    else if (extension == u".tif" || extension == u".tiff" || extension == u".cr2" || extension == u".crw"
             || extension == u".nef")
        ReadTiff(readers.Tiff(), nativePath, record);
}

void ReadItemId3(FolderScanReaders& readers, const QByteArray& nativePath, const QString& name, ListItemData& record)
{
    if (FoldCaseUnits(GetExtension(name)) != u".mp3")
        return;
    CID3v1Tag& tag = readers.Id3();
    // A tag that reads but has no artist, album, title or track adds nothing, so Extras is not
    // touched for it.
    if (!tag.Read(nativePath)
        || (tag.GetArtist().isEmpty() && tag.GetAlbum().isEmpty() && tag.GetTitle().isEmpty() && tag.GetTrack() == 0))
        return;
    ListItemExtras& extras = record.Extras();
    extras.id3Artist = tag.GetArtist();
    extras.id3Album = tag.GetAlbum();
    extras.id3Title = tag.GetTitle();
    extras.track = tag.GetTrack();
}
