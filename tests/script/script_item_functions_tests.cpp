/*
 * Checks the item functions object() and exif() that scripts call. The item comes from SampleItem
 * or ItemForFile, and a FakeScriptDataProvider in scope supplies row times, row EXIF values and
 * JPEG reads. The expected text has the form "kind:value". Dates are built by DateOf, so they go
 * through the same local-time conversion as the values they are compared with. When an item has a
 * rowRecord, values come from the row. Otherwise they come from the file on disk, or from label
 * text when the file gives nothing.
 */
#include "script_test_support.h"

#include "engine/text/time_conversion.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A pointer to its own storage: it is non-null and unique. The tests only set it as rowRecord so
// that the item counts as a row; the values come from the fake provider.
const ListItemData* const kSomeRow = reinterpret_cast<const ListItemData*>(&kSomeRow);

// Expected text for a date result: the time passed through FileTimeToLocalCTime, then written as
// seconds since the epoch.
QString DateOf(qint64 unixTime)
{
    return QStringLiteral("date:%1").arg(FileTimeToLocalCTime(unixTime).toSecsSinceEpoch());
}

TEST(ScriptObject, ItemAttributes)
{
    ScriptItemInfo item = SampleItem();
    item.autoDate = 1'600'000'000;
    // The property name ignores case and spaces, so 'AutoNumber', 'auto number' and 'AUTODATE' are
    // all found. An unknown name, a missing argument or a second argument throws.
    const std::pair<const char*, QString> cases[] = {
        {"object('folder')", QStringLiteral("text:/tmp/album/")},
        {"object('AutoNumber')", QStringLiteral("text:007")},
        {"object('auto number')", QStringLiteral("text:007")},
        {"object('AUTODATE')", DateOf(1'600'000'000)},
        {"object('auto date')", DateOf(1'600'000'000)},
        {"object('isDir')", QStringLiteral("number:0")},
        {"object('foo')", QStringLiteral("throws:Function 'object': property 'foo' is undefined")},
        {"object()", QStringLiteral("throws:'object' function, bad parameters")},
        {"object('size', 1)", QStringLiteral("throws:'object' function, bad parameters")},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression), item), expected) << expression;
}

TEST(ScriptObject, SizeAndTimesFromTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("data.bin"));
    ASSERT_TRUE(WriteTestFile(path, "12345"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The modification time is set after writing, because writing the file would otherwise stamp
    // it with the current time.
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1'500'000'000), QFileDevice::FileModificationTime));
    file.close();

    ScriptItemInfo item = ItemForFile(folder.path(), QStringLiteral("data"), QStringLiteral(".bin"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('Size')"), item), QStringLiteral("number:5"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('modified')"), item), DateOf(1'500'000'000));

    // The item now points to missing.bin, which does not exist. 'size' throws and names that path,
    // while 'accessed' gives date 0 instead of throwing.
    item.originalName = QStringLiteral("missing");
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('size')"), item),
              QStringLiteral("throws:'object' function -> \"size\", error retrieving file size of ") + folder.path()
                  + QStringLiteral("/missing.bin"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('accessed')"), item), DateOf(0));

    // With isFolder set, 'size' no longer throws for the missing path, and the sum comes to 1.
    item.isFolder = 1;
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('size') + object('isdir')"), item),
              QStringLiteral("number:1"));
}

TEST(ScriptObject, TimesOfARowComeFromTheRow)
{
    // The provider answers only while it exists in this scope.
    FakeScriptDataProvider provider;
    // The order is created, modified, accessed, as the three expectations below show.
    provider.rowTimes = {1'400'000'000, 1'500'000'000, 1'600'000'000};
    ScriptItemInfo item = SampleItem();
    item.rowRecord = kSomeRow;
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('created')"), item), DateOf(1'400'000'000));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('Modified')"), item), DateOf(1'500'000'000));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('accessed')"), item), DateOf(1'600'000'000));
}

TEST(ScriptObject, DatesBeyondTheYear3000AreHeld)
{
    ScriptItemInfo item = SampleItem();
    item.autoDate = 33'000'000'000;  // in the year 3015
    // The expected value is 23:59:59 on 1 December 2999 in local time, which is where later dates
    // are held.
    const qint64 held = QDateTime(QDate(2999, 12, 1), QTime(23, 59, 59)).toSecsSinceEpoch();
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("object('autodate')"), item),
              QStringLiteral("date:%1").arg(held));
}

TEST(ScriptExif, ValuesOfARow)
{
    FakeScriptDataProvider provider;
    // The fields run in the order taken, aperture, exposure, exposure bias, focal length, comment,
    // make, model, matching the codes in the cases below one by one.
    provider.rowExif = {1'500'000'000, "f/2.8", "250", "-1/3", "35 mm", "a comment", "Maker", "Model X"};
    ScriptItemInfo item = SampleItem();
    item.rowRecord = kSomeRow;
    item.extractExif = 1;
    // Codes ignore case ('%MA', '%mo', 'TAKEN') but must match whole: '%x' is unknown even though
    // '%xb' exists.
    const std::pair<const char*, QString> cases[] = {
        {"exif('TAKEN')", DateOf(1'500'000'000)},
        {"exif('%d')", DateOf(1'500'000'000)},
        {"exif('%a')", QStringLiteral("text:f/2.8")},
        {"exif('%E')", QStringLiteral("text:250")},
        {"exif('%xb')", QStringLiteral("text:-1/3")},
        {"exif('%f')", QStringLiteral("text:35 mm")},
        {"exif('%c')", QStringLiteral("text:a comment")},
        {"exif('%MA')", QStringLiteral("text:Maker")},
        {"exif('%mo')", QStringLiteral("text:Model X")},
        {"exif('%x')", QStringLiteral("throws:Function 'exif': property '%x' is undefined")},
        {"exif()", QStringLiteral("throws:'exif' function, bad parameters")},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression), item), expected) << expression;
}

// Without extractExif, a row item refuses exif() with a message that explains how to turn
// extraction on.
TEST(ScriptExif, RowWithoutExtractionRefuses)
{
    ScriptItemInfo item = SampleItem();
    item.rowRecord = kSomeRow;
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("exif('%a')"), item),
              QStringLiteral("throws:Function 'exif': EXIF values are not being extracted. To extract EXIF values "
                             "from images, set the menu option to extract EXIF data in Quillmark."));
}

TEST(ScriptExif, WithoutRowReadsTheFile)
{
    FakeScriptDataProvider provider;
    // With no row, the file is asked for. The provider cannot read it yet, so each code gives its
    // label text, and 'taken' gives date 0.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("exif('%a') + exif('%mo')"), SampleItem()),
              QStringLiteral("text:ApertureValueCameraModel"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("exif('taken')"), SampleItem()), DateOf(0));
    ASSERT_FALSE(provider.pathsAsked.isEmpty());
    EXPECT_EQ(provider.pathsAsked.first(), QStringLiteral("/tmp/album/photo.jpg"));

    // Once the provider can read the JPEG, its values replace the labels.
    provider.jpegReadable = true;
    provider.jpegExif.aperture = QStringLiteral("f/4");
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("exif('%a')"), SampleItem()), QStringLiteral("text:f/4"));
}

TEST(ScriptExif, FileThatIsNoJpegGivesTheLabels)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // No fake provider is in scope here, so the real reader sees bytes that are not a JPEG and
    // every code falls back to its label.
    ASSERT_TRUE(WriteTestFile(folder.filePath(QStringLiteral("fake.jpg")), "not a picture at all"));
    const ScriptItemInfo item = ItemForFile(folder.path(), QStringLiteral("fake"), QStringLiteral("jpg"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("[exif('%a'), exif('%e'), exif('%xb'), exif('%f'), exif('%c'), "
                                                      "exif('%ma'), exif('%mo')].join()"),
                                       item),
              QStringLiteral("text:ApertureValue,ExposureValue,ExposureBiasValue,FocalLengthValue,CommentsValue,"
                             "CameraMake,CameraModel"));
}

}  // namespace
