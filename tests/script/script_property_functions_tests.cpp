/*
 * Checks the file-property functions fileProperty, filePropertyDate and filePropertyNum, and
 * reading digests and EXIF from real files. The fixture loads a FakeScriptDataProvider with EXIF,
 * digest and general properties, and each test compares the "kind:value" text of an expression.
 * The rest of the file writes real files, including a small JPEG built in memory and files with
 * Latin-1 byte names, so the real reading path is exercised. The cases show how each function
 * treats missing, empty, unreadable and badly formed values.
 */
#include "script_test_support.h"

#include "platform/name_bytes.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <ctime>

#include <gtest/gtest.h>

namespace {

class ScriptFileProperties : public ::testing::Test {
protected:
    // The maps are keyed by the full property name. exif: names go in exifProperties, hash: names
    // in digests, and everything else in fileProperties. hash:sha1 is placed in fileProperties on
    // purpose, for the date and number cases.
    ScriptFileProperties()
    {
        provider.exifProperties = {{"exif:Model", "Model X"},
                                   {"exif:DateTimeOriginal", "2021:03:04 05:06:07"},
                                   {"exif:ISOSpeedRatings", "200"},
                                   {"exif:ExposureBiasValue", "-3.5 EV"},
                                   {"exif:Short", "2021"}};
        provider.digests = {{"hash:md5", "0123abcd"}};
        provider.fileProperties = {{"System.Title", "A title"},
                                   {"Title", "A title"},
                                   {"System.Rating", "12 34"},
                                   {"System.Empty", ""},
                                   {"System.Huge", "99999999999"},
                                   {"hash:sha1", "property 1"},
                                   {"System.Date", "2020/12/31 23:00:00"}};
    }

    FakeScriptDataProvider provider;
};

TEST_F(ScriptFileProperties, Text)
{
    // Matching is case-sensitive for exif: names but not for the hash: prefix or the digest type.
    // A property that is absent gives empty text rather than undefined.
    const std::pair<const char*, const char*> cases[] = {
        {"fileProperty('exif:Model')", "text:Model X"},
        {"fileProperty('EXIF:Model')", "text:"},
        {"fileProperty('exif:None')", "text:"},
        {"fileProperty('hash:MD5')", "text:0123abcd"},
        {"fileProperty('hash:sha256')", "text:"},
        {"fileProperty('System.Title')", "text:A title"},
        {"fileProperty('Title')", "text:A title"},
        {"fileProperty('Nothing')", "text:"},
        {"fileProperty()", "throws:'fileProperty' function, bad parameters"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression), SampleItem()), QString::fromUtf8(expected))
            << expression;
    // The first file the provider was asked about is the sample item's full path.
    ASSERT_FALSE(provider.pathsAsked.isEmpty());
    EXPECT_EQ(provider.pathsAsked.first(), QStringLiteral("/tmp/album/photo.jpg"));
}

TEST_F(ScriptFileProperties, Dates)
{
    // Both the EXIF colon format and the slash format are read as local times.
    const qint64 original = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)).toSecsSinceEpoch();
    const qint64 property = QDateTime(QDate(2020, 12, 31), QTime(23, 0, 0)).toSecsSinceEpoch();
    const std::pair<const char*, QString> cases[] = {
        {"filePropertyDate('exif:DateTimeOriginal')", QStringLiteral("date:%1").arg(original)},
        {"filePropertyDate('System.Date')", QStringLiteral("date:%1").arg(property)},
        {"filePropertyDate('exif:Model')", QStringLiteral("undefined")},
        {"filePropertyDate('exif:Short')", QStringLiteral("undefined")},
        {"filePropertyDate('System.Empty')", QStringLiteral("undefined")},
        {"filePropertyDate('hash:sha1')", QStringLiteral("undefined")},
        {"filePropertyDate(1, 2)", QStringLiteral("throws:'filePropertyDate' function, bad parameters")},
    };
    // Text that is not a full date, such as a model name, '2021' or an empty value, gives
    // undefined, and so does a hash: name.
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression), SampleItem()), expected) << expression;
}

// 02:30 never happened in New York that night: the clock went from 02:00 to 03:00.
TEST_F(ScriptFileProperties, TimeSkippedByTheClockChangeReadsAsTheTimeItBecomes)
{
    // The old TZ is kept, and null tells an unset variable apart from an empty one. tzset applies
    // each change to the C library's local time.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    provider.exifProperties["exif:DateTimeOriginal"] = "2023:03:12 02:30:00";
    const QString skipped = EvaluateScriptExpression(QStringLiteral("filePropertyDate('exif:DateTimeOriginal')"));
    // The zone is restored before the expectation, so a failure cannot leave New York time for
    // later tests.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(skipped, QStringLiteral("date:1678606200"));  // 03:30 EDT
}

TEST_F(ScriptFileProperties, Numbers)
{
    // Worked from the cases: "-3.5 EV" reads as 35, "12 34" as 12, and "property 1" as 1. A value
    // too large for 32 bits becomes 2147483647, text without digits gives 0, and an empty value
    // gives undefined.
    const std::pair<const char*, const char*> cases[] = {
        {"filePropertyNum('exif:ISOSpeedRatings')", "number:200"},
        {"filePropertyNum('exif:ExposureBiasValue')", "number:35"},
        {"filePropertyNum('System.Rating')", "number:12"},
        {"filePropertyNum('System.Huge')", "number:2147483647"},
        {"filePropertyNum('exif:Model')", "number:0"},
        {"filePropertyNum('System.Empty')", "undefined"},
        {"filePropertyNum('hash:sha1')", "number:1"},
        {"filePropertyNum()", "throws:'filePropertyNum' function, bad parameters"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression), SampleItem()), QString::fromUtf8(expected))
            << expression;
}

TEST_F(ScriptFileProperties, ReadFailureGivesUndefined)
{
    // When properties cannot be read, all three functions give undefined. That includes
    // fileProperty, which gives empty text when the file is readable but the name is absent.
    provider.propertiesReadable = false;
    for (const char* expression : {"fileProperty('exif:Model')", "fileProperty('System.Title')",
                                   "filePropertyDate('exif:DateTimeOriginal')", "filePropertyNum('System.Rating')"}) {
        EXPECT_EQ(EvaluateScriptExpression(QString::fromUtf8(expression), SampleItem()), QStringLiteral("undefined"))
            << expression;
    }
}

TEST(ScriptFileDigest, LowerCaseDigestOfTheItemFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(WriteTestFile(folder.filePath(QStringLiteral("abc.txt")), "abc"));
    ScriptItemInfo item = ItemForFile(folder.path(), QStringLiteral("abc"), QStringLiteral("txt"));
    // No fake provider is in scope, so the digest is computed from the file: the well-known MD5 of
    // "abc", in lowercase hex.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("fileProperty('hash:MD5')"), item),
              QStringLiteral("text:900150983cd24fb0d6963f7d28e17f72"));
    item.originalName = QStringLiteral("missing");
    // The hash: prefix also ignores case. A missing file gives empty text.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("fileProperty('Hash:md5')"), item), QStringLiteral("text:"));
}

// A JPEG whose EXIF block holds only the camera model "ModelX1".
QByteArray JpegWithCameraModel()
{
    const QByteArray tiff =
        QByteArray("II*\0\x08\0\0\0", 8)  // little-endian header, first directory at 8
        + QByteArray("\x01\0", 2)  // one entry
        + QByteArray("\x10\x01\x02\0\x08\0\0\0\x1a\0\0\0", 12)  // Model, ASCII, 8 bytes at offset 26
        + QByteArray("\0\0\0\0", 4)  // no next directory
        + QByteArray("ModelX1\0", 8);
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    // The JPEG segment length counts its own two bytes as well as the payload.
    const int length = int(app1.size()) + 2;
    // sizeof minus 1 drops the string literal's closing null.
    static const char scanAndEnd[] = "\xff\xda\0\x08\x01\x01\0\0\x3f\0\xff\xd9";
    return QByteArray("\xff\xd8\xff\xe1", 4) + char(length >> 8) + char(length & 0xff) + app1
           + QByteArray(scanAndEnd, sizeof scanAndEnd - 1);
}

// The item's path is text; the file behind it has a Latin-1 folder and name.
class ScriptFileOfBytes : public FileOpsTest { };

TEST_F(ScriptFileOfBytes, DigestAndExifOfLatin1Names)
{
    makeFolder("d\xe9j\xe0");
    writeFile("d\xe9j\xe0/caf\xe9.txt", "abc");
    writeFile("d\xe9j\xe0/caf\xe9.jpg", JpegWithCameraModel());
    // The folder and name are bytes on disk. NameText turns them into the text the item holds, and
    // the script must reach the same files from it.
    const QString folder = NameText(path("d\xe9j\xe0")) + u'/';
    const QString name = NameText("caf\xe9");
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("fileProperty('hash:md5')"),
                                       ItemForFile(folder, name, QStringLiteral("txt"))),
              QStringLiteral("text:900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("fileProperty('exif:Model')"),
                                       ItemForFile(folder, name, QStringLiteral("jpg"))),
              QStringLiteral("text:ModelX1"));
}

TEST(ScriptFileExif, ValuesFromTheImageFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(WriteTestFile(folder.filePath(QStringLiteral("shot.jpg")), JpegWithCameraModel()));
    ASSERT_TRUE(WriteTestFile(folder.filePath(QStringLiteral("note.txt")), "no pictures here"));
    const ScriptItemInfo image = ItemForFile(folder.path(), QStringLiteral("shot"), QStringLiteral("jpg"));
    // The real EXIF reader finds the model. A tag the block lacks gives empty text, and
    // exif('%mo') reads the same value.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("fileProperty('exif:Model')"), image),
              QStringLiteral("text:ModelX1"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("fileProperty('exif:Make')"), image), QStringLiteral("text:"));
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("exif('%mo')"), image), QStringLiteral("text:ModelX1"));
    const ScriptItemInfo text = ItemForFile(folder.path(), QStringLiteral("note"), QStringLiteral("txt"));
    // A file that is not an image gives undefined, unlike an image without the tag, which gives
    // empty text.
    EXPECT_EQ(EvaluateScriptExpression(QStringLiteral("fileProperty('exif:Model')"), text),
              QStringLiteral("undefined"));
}

}  // namespace
