/*
 * Tests for the file-property layer, which gives each readable property of a path a canonical
 * name, a Chinese display label and a display value. Values come from stat, EXIF, extended
 * attributes and ID3 tags. EnumerateFileProperties fills a record list plus two indexes from label
 * and from name to record position. ReadFileProperty looks up one property by name or label.
 * FilePropertySource loads only the parts a requested property needs. The tests also cover date
 * text parsing, the status codes, and the reduced set for folders.
 */
#include "metadata/properties/file_properties.h"
#include "metadata/properties/file_property_source.h"
#include "metadata/properties/linux_property_provider.h"
#include "metadata/properties/property_date_text.h"
#include "metadata/properties/property_labels.h"

#include "exif_fixtures.h"
#include "id3_fixtures.h"
#include "test_files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace {

// Builds a JPEG whose IFD0 links to an EXIF sub-directory. The photo test reads these entries
// back: 28/10 as "f/2.8", 1/250 with the seconds unit, 200 as "ISO-200", and 4000 and 3000 as
// dimensions.
QByteArray PhotoJpeg()
{
    TiffBuilder tiff(true);
    const int ifd0 = tiff.AddDirectory();
    const int exif = tiff.AddDirectory();
    tiff.AddAscii(ifd0, 271, "Korvath");
    tiff.AddAscii(ifd0, 272, "QM-1");
    tiff.AddAscii(ifd0, 315, "Lin Qiu");
    tiff.AddLink(ifd0, 34665, {exif});
    tiff.AddRational(exif, 33437, 28, 10);
    tiff.AddRational(exif, 33434, 1, 250);
    tiff.AddShort(exif, 34855, 200);
    tiff.AddShort(exif, 40962, 4000);
    tiff.AddShort(exif, 40963, 3000);
    tiff.AddAscii(exif, 36867, "2020:01:02 03:04:05");
    return JpegWithSections({ExifApp1(tiff.Build())});
}

QString Value(const FilePropertyList& records, const FilePropertyIndex& byName, const QString& name)
{
    const auto it = byName.constFind(name);
    // Gives an empty string when the index has no entry for the name. Otherwise it returns the
    // display value at the stored position.
    return it == byName.constEnd() ? QString() : records[static_cast<size_t>(*it)].displayValue;
}

// Each test enumerates into these members. byLabel and byName both hold positions into records.
class FilePropertiesTest : public ::testing::Test {
protected:
    TestFolder folder;
    FilePropertyList records;
    FilePropertyIndex byLabel;
    FilePropertyIndex byName;
};

TEST_F(FilePropertiesTest, PhotoPropertiesWithNamesLabelsAndValues)
{
    const QString path = folder.Write("photo.jpg", PhotoJpeg());
    ASSERT_EQ(EnumerateFileProperties(path, records, byLabel, byName), kPropertyOk);
    EXPECT_EQ(Value(records, byName, "System.FileName"), "photo.jpg");
    EXPECT_EQ(Value(records, byName, "System.FileExtension"), ".jpg");
    EXPECT_EQ(Value(records, byName, "System.ItemFolderPathDisplay"), QFileInfo(path).absolutePath());
    EXPECT_EQ(Value(records, byName, "System.ContentType"), "image/jpeg");
    EXPECT_EQ(Value(records, byName, "System.PerceivedType"), "图片");
    // The size is shown as the byte count followed by the Chinese unit.
    EXPECT_EQ(Value(records, byName, "System.Size"), QString::number(QFileInfo(path).size()) + " 字节");
    EXPECT_EQ(Value(records, byName, "System.Photo.CameraManufacturer"), "Korvath");
    EXPECT_EQ(Value(records, byName, "System.Photo.CameraModel"), "QM-1");
    EXPECT_EQ(Value(records, byName, "System.Photo.FNumber"), "f/2.8");
    EXPECT_EQ(Value(records, byName, "System.Photo.ExposureTime"), "1/250 秒");
    EXPECT_EQ(Value(records, byName, "System.Photo.ISOSpeed"), "ISO-200");
    EXPECT_EQ(Value(records, byName, "System.Image.Dimensions"), "4000 x 3000");
    EXPECT_EQ(Value(records, byName, "System.Author"), "Lin Qiu") << "the EXIF artist";
    // With no ID3 tag there is no music artist, even though the EXIF file has an author.
    EXPECT_FALSE(byName.contains("System.Music.Artist"));

    // Every record has a value and a label, and its label leads back through byLabel to a record
    // with the same canonical name.
    for (const FilePropertyRecord& record : records) {
        SCOPED_TRACE(record.canonicalName.toStdString());
        EXPECT_FALSE(record.displayValue.isEmpty());
        EXPECT_FALSE(record.displayLabel.isEmpty());
        EXPECT_EQ(records[static_cast<size_t>(byLabel.value(record.displayLabel))].canonicalName, record.canonicalName);
    }
    EXPECT_EQ(records[static_cast<size_t>(byLabel.value("照相机制造商"))].displayValue, "Korvath");

    FilePropertyList threaded;
    FilePropertyIndex threadedByLabel, threadedByName;
    // The threaded variant must give the same records and the same name index as the direct call.
    ASSERT_EQ(EnumerateFilePropertiesOnThread(path, threaded, threadedByLabel, threadedByName), kPropertyOk);
    EXPECT_EQ(threaded.size(), records.size());
    EXPECT_EQ(threadedByName, byName);
}

TEST_F(FilePropertiesTest, ItemDateRoundTrips)
{
    const QString photo = folder.Write("photo.jpg", PhotoJpeg());
    FilePropertyRecord record;
    ASSERT_EQ(ReadFileProperty(photo, "System.ItemDate", record), kPropertyOk);
    // For a photo the item date comes from the EXIF date taken, read as local time.
    EXPECT_EQ(ParsePropertyDateText(record.displayValue),
              QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::LocalTime).toSecsSinceEpoch())
        << "a photo's date taken: " << record.displayValue.toStdString();

    const QString plain = folder.Write("notes.txt", "text");
    ASSERT_EQ(ReadFileProperty(plain, "System.ItemDate", record), kPropertyOk);
    // A file with no embedded date falls back to its last-modified time.
    EXPECT_EQ(ParsePropertyDateText(record.displayValue), QFileInfo(plain).lastModified().toSecsSinceEpoch());

    EXPECT_EQ(ParsePropertyDateText("2021-03-04 05:06:07"),
              QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime).toSecsSinceEpoch());
    // Text that does not parse as a date gives no value.
    EXPECT_FALSE(ParsePropertyDateText("yesterday"));
}

TEST_F(FilePropertiesTest, TitleFromAnExtendedAttributeByNameAndByLabel)
{
    const QString path = folder.Write("song.mp3", QByteArray(200, 'x'));
    const QByteArray title = QStringLiteral("港口的黎明").toUtf8();
    // Not every file system keeps user extended attributes, so the test skips instead of failing
    // when the write is refused.
    if (::setxattr(QFile::encodeName(path).constData(), "user.dublincore.title", title.constData(),
                   static_cast<size_t>(title.size()), 0)
        != 0)
        GTEST_SKIP() << "this file system keeps no user extended attributes";

    FilePropertyRecord record;
    ASSERT_EQ(ReadFileProperty(path, "System.Title", record), kPropertyOk);
    EXPECT_EQ(record.displayValue, QStringLiteral("港口的黎明"));
    EXPECT_EQ(record.displayLabel, "标题");
    // Passing the Chinese label instead of the canonical name finds the same property, and
    // canonicalName is then filled in.
    ASSERT_EQ(ReadFileProperty(path, "标题", record), kPropertyOk);
    EXPECT_EQ(record.canonicalName, "System.Title");
    EXPECT_EQ(record.displayValue, QStringLiteral("港口的黎明"));

    ASSERT_EQ(EnumerateFileProperties(path, records, byLabel, byName), kPropertyOk);
    EXPECT_EQ(records[static_cast<size_t>(byLabel.value("标题"))].displayValue, QStringLiteral("港口的黎明"));
}

TEST_F(FilePropertiesTest, MusicFromTheId3Tag)
{
    // The ID3v1 block sits after 300 filler bytes. The final 5 is read back as the track number.
    const QString path = folder.Write("tide.mp3", QByteArray(300, '\x11')
                                                      + Id3v1Block("Tide", "Harbour Band", "Coast", "1999", "", 0, 5));
    ASSERT_EQ(EnumerateFileProperties(path, records, byLabel, byName), kPropertyOk);
    EXPECT_EQ(Value(records, byName, "System.Title"), "Tide");
    EXPECT_EQ(Value(records, byName, "System.Music.Artist"), "Harbour Band");
    EXPECT_EQ(Value(records, byName, "System.Music.AlbumTitle"), "Coast");
    EXPECT_EQ(Value(records, byName, "System.Music.TrackNumber"), "5");
    EXPECT_EQ(Value(records, byName, "System.Media.Year"), "1999");
    EXPECT_EQ(Value(records, byName, "System.PerceivedType"), "音频");
}

TEST_F(FilePropertiesTest, OnePropertyReadsOnlyItsOwnSource)
{
    const QString path = folder.Write("photo.jpg", PhotoJpeg());
    FilePropertySource source(path);
    // Asking for the modified date loads only the stat part.
    EXPECT_FALSE(ProvidePropertyValue(source, "System.DateModified").isEmpty());
    EXPECT_EQ(source.LoadedParts(), unsigned(FilePropertySource::kStat));

    FilePropertySource photo(path);
    // A camera field loads the EXIF part on top of stat.
    EXPECT_EQ(ProvidePropertyValue(photo, "System.Photo.CameraModel"), "QM-1");
    EXPECT_EQ(photo.LoadedParts(), unsigned(FilePropertySource::kStat | FilePropertySource::kExif));
}

TEST_F(FilePropertiesTest, StatusesAndFolders)
{
    // An empty path fails outright, and a missing path gives kPropertyFileNotFound with the list
    // left empty.
    EXPECT_EQ(EnumerateFileProperties(QString(), records, byLabel, byName), kPropertyFailed);
    EXPECT_EQ(EnumerateFileProperties(folder.Path("missing"), records, byLabel, byName), kPropertyFileNotFound);
    EXPECT_TRUE(records.empty());

    FilePropertyRecord record;
    EXPECT_EQ(ReadFileProperty(folder.Path(""), "System.NoSuchThing", record), kPropertyUnknownName);
    // A camera field asked of a folder is reported as an unknown name, the same as a name that
    // does not exist.
    EXPECT_EQ(ReadFileProperty(folder.Path(""), "System.Photo.CameraModel", record), kPropertyUnknownName);
    // An empty name is an invalid argument, not an unknown name.
    EXPECT_EQ(ReadFileProperty(folder.Path(""), "", record), kPropertyInvalidArgument);

    ASSERT_EQ(EnumerateFileProperties(folder.Path(""), records, byLabel, byName), kPropertyOk);
    EXPECT_TRUE(byName.contains("System.ItemNameDisplay"));
    // A folder still lists its name but has no size entry.
    EXPECT_FALSE(byName.contains("System.Size")) << "a folder has no size of its own";

    QString label;
    // Labels can be looked up without any file.
    EXPECT_EQ(GetPropertyDisplayLabel("System.Size", label), kPropertyOk);
    EXPECT_EQ(label, "大小");
    EXPECT_EQ(GetPropertyDisplayLabel("", label), kPropertyInvalidArgument);
    EXPECT_EQ(GetPropertyDisplayLabel("System.Unknown", label), kPropertyUnknownName);
}

}  // namespace
