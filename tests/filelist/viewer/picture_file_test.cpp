/*
 * Tests CPictureFile, which loads a picture only for some endings, tries candidate endings when a
 * name has none, refuses broken and hostile files, scales large pictures down to a requested size
 * and refuses huge claimed dimensions. Image() holds what the last Load produced, and after a good
 * load a failed one leaves it null. Each test writes its files into the fixture's temporary
 * folder.
 */
#include "filelist/viewer/picture_file.h"
#include "hostile_files.h"

#include "picture_test_images.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class PictureFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // TestPicture comes from the test-image header and is saved with Qt's writer in the given
    // format.
    void SavePicture(const QString& name, const char* format) { ASSERT_TRUE(TestPicture().save(Path(name), format)); }
    void WriteBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    CPictureFile m_picture;
};

TEST_F(PictureFileTest, ChosenByExtensionInAnyCase)
{
    SavePicture("photo.jpg", "JPG");
    SavePicture("PHOTO2.JPG", "JPG");
    // Qt writes no GIF: a one-pixel GIF made byte by byte.
    WriteBytes("anim.gif", QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
    SavePicture("scan.bmp", "BMP");
    SavePicture("photo.jpeg", "JPG");
    SavePicture("shot.png", "PNG");
    // jpg, gif and bmp load whatever the case of the ending; jpeg and png below are refused
    // although their content is a valid picture.
    EXPECT_TRUE(m_picture.Load(Path("photo.jpg")));
    EXPECT_EQ(m_picture.Image().size(), QSize(96, 64));
    EXPECT_TRUE(m_picture.Load(Path("PHOTO2.JPG")));
    EXPECT_TRUE(m_picture.Load(Path("anim.gif")));
    EXPECT_TRUE(m_picture.Load(Path("scan.bmp")));
    // Other endings show nothing.
    EXPECT_FALSE(m_picture.Load(Path("photo.jpeg")));
    EXPECT_FALSE(m_picture.Load(Path("shot.png")));
}

TEST_F(PictureFileTest, NameWithoutPictureExtensionTriesTheExtensions)
{
    SavePicture("holiday.JPG", "JPG");
    // "holiday" has no picture ending, so Load tries the candidate names and finds holiday.JPG.
    EXPECT_TRUE(m_picture.Load(Path("holiday")));
    // A name without an ending gets 14 candidates beginning with ab.bmp; a name that already has a
    // picture ending, in any case, is its own only candidate.
    EXPECT_EQ(CPictureFile::Candidates(QStringLiteral("ab")).first(), QStringLiteral("ab.bmp"));
    EXPECT_EQ(CPictureFile::Candidates(QStringLiteral("ab")).size(), 14);
    EXPECT_EQ(CPictureFile::Candidates(QStringLiteral("x.Gif")), QStringList {"x.Gif"});
    // An empty path never looks in the working folder.
    EXPECT_FALSE(m_picture.Load(QString()));
}

TEST_F(PictureFileTest, BrokenAndHostileFilesLoadNothing)
{
    WriteBytes("empty.jpg", {});
    WriteBytes("text.jpg", "not a picture at all");
    QByteArray jpeg;
    SavePicture("good.jpg", "JPG");
    {
        QFile file(Path("good.jpg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        jpeg = file.readAll();
    }
    // The first 20 bytes of a valid JPEG start like one but cannot be decoded.
    WriteBytes("cut.jpg", jpeg.left(20));
    // The good load comes first, so the next failure shows that a failed load clears the image.
    ASSERT_TRUE(m_picture.Load(Path("good.jpg")));
    EXPECT_FALSE(m_picture.Load(Path("empty.jpg")));
    EXPECT_FALSE(m_picture.Load(Path("text.jpg")));
    EXPECT_TRUE(m_picture.Image().isNull());
    EXPECT_FALSE(m_picture.Load(Path("cut.jpg")));
    EXPECT_FALSE(m_picture.Load(Path("missing.jpg")));

    ASSERT_TRUE(QDir().mkpath(Path("folder.jpg")));
    EXPECT_FALSE(m_picture.Load(Path("folder.jpg")));
    // A FIFO is never waited on, a link to /dev/zero never read.
    for (const HostileFileCase& c : kHostileFiles) {
        // Each hostile kind is planted under a .jpg name, so the ending check passes and only the
        // kind of file can stop it.
        const QString hostile = Path(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
        ASSERT_TRUE(PlantHostileFile(c.kind, hostile)) << c;
        EXPECT_FALSE(m_picture.Load(hostile)) << c;
    }
}

TEST_F(PictureFileTest, LargePicturesAreReadAtTheSizeAsked)
{
    QImage wide(1200, 600, QImage::Format_RGB32);
    wide.fill(QColor(200, 60, 20));
    for (const char* format : {"JPG", "BMP"}) {
        const QString name = QStringLiteral("wide.") + QString::fromLatin1(format).toLower();
        ASSERT_TRUE(wide.save(Path(name), format));
        // 1200 by 600 into a 300 by 300 box scales by the smaller ratio, 300/1200 = 0.25, giving
        // 300 by 150 with the shape kept.
        ASSERT_TRUE(m_picture.Load(Path(name), QSize(300, 300))) << format;
        EXPECT_EQ(m_picture.Image().size(), QSize(300, 150)) << format;
        // Never enlarged, and never larger than a window could show.
        ASSERT_TRUE(m_picture.Load(Path(name), QSize(5000, 5000))) << format;
        // A 5000 box is bigger than the picture, so it comes back at 1200 by 600.
        EXPECT_EQ(m_picture.Image().size(), QSize(1200, 600)) << format;
        // The centre pixel must stay within 8 of the fill's red of 200, which allows for JPEG
        // loss.
        EXPECT_NEAR(m_picture.Image().pixelColor(600, 300).red(), 200, 8) << format;
    }
}

TEST_F(PictureFileTest, HugeDimensionsAreRefused)
{
    // A BMP header that claims 60,000 x 60,000 pixels of 24 bits over a few bytes of data.
    QByteArray bmp(54, '\0');
    // Stores values little-endian, the byte order of BMP headers.
    auto put32 = [&bmp](int offset, quint32 value) { qToLittleEndian(value, bmp.data() + offset); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // In BMP layout: total size 54 + 16 = 70, pixel data at 54, a 40-byte info header, width and
    // height 60000, one plane and 24 bits per pixel. That claims 60000 × 3 = 180000 bytes a row,
    // 10,800,000,000 bytes in all, against the 16 bytes appended.
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(24, bmp.data() + 28);
    bmp.append(QByteArray(16, '\x7f'));
    WriteBytes("bomb.bmp", bmp);
    EXPECT_FALSE(m_picture.Load(Path("bomb.bmp")));
}

}  // namespace
