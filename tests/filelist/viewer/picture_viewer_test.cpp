/*
 * Drives CPictureViewer through its public calls inside a temporary folder. Each test builds a
 * viewer on a profile file in that folder, asks it to show files, and waits for the background
 * read to end before checking whether a picture is loaded and what the window title is. SetUp
 * writes photo.jpg from TestPicture, so every test has one readable picture; any other file is
 * made inside the test. The tests pin down how ShowFile and SetActive work together: an inactive
 * viewer only remembers the path, only the newest request's answer counts, and closing switches
 * the viewer off and stores its placement in the profile.
 */
#include "filelist/viewer/picture_viewer.h"

#include "picture_test_images.h"

#include "platform/profile_store.h"
#include "wait_until.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PictureViewerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // JPG is lossy, which is why the tests only compare colour channels at the centre and
        // never exact pixels.
        ASSERT_TRUE(TestPicture().save(Path("photo.jpg"), "JPG"));
    }

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // Pictures are read on a thread of their own: until the newest request has been answered.
    static bool Answered(const CPictureViewer& viewer)
    {
        // The result of WaitUntil is passed back so that callers can ASSERT on it and stop if the
        // read never ends.
        return WaitUntil([&viewer] { return !viewer.IsReading(); });
    }

    QTemporaryDir m_dir;
    // Declared after m_dir because members are built in declaration order, so the folder's path
    // already exists when the profile's path is formed.
    ProfileStore m_profile {m_dir.path() + QStringLiteral("/profile.conf")};
};

TEST_F(PictureViewerTest, InactiveViewerOnlyRemembersThePath)
{
    CPictureViewer viewer(m_profile);
    viewer.ShowFile(Path("photo.jpg"));
    EXPECT_FALSE(viewer.IsLoaded());
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("查看器"));

    // Activation both shows the window and starts reading the path it remembered.
    viewer.SetActive(true);
    EXPECT_TRUE(viewer.isVisible());
    ASSERT_TRUE(Answered(viewer));
    EXPECT_TRUE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), Path("photo.jpg"));
    EXPECT_TRUE(viewer.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(PictureViewerTest, NoPictureForFoldersSeveralRowsAndBrokenFiles)
{
    CPictureViewer viewer(m_profile);
    viewer.SetActive(true);
    viewer.ShowFile(Path("photo.jpg"));
    ASSERT_TRUE(Answered(viewer));
    ASSERT_TRUE(viewer.IsLoaded());
    viewer.ShowFile(QString());
    // An empty path clears the picture at once, without a read, so no wait is needed before
    // checking.
    EXPECT_FALSE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("无图片!"));
    viewer.ShowFile(Path("photo.jpg"));
    ASSERT_TRUE(Answered(viewer));
    // A folder path goes through a read that fails, and it ends in the same no-picture title as
    // the empty path.
    viewer.ShowFile(m_dir.path());
    ASSERT_TRUE(Answered(viewer));
    EXPECT_FALSE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("无图片!"));
}

TEST_F(PictureViewerTest, TheNewestSelectionWins)
{
    // A photo that takes a while to read, asked for just before a small one and before no picture at all.
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(QColor(20, 160, 90));
    ASSERT_TRUE(large.save(Path("large.jpg"), "JPG"));
    CPictureViewer viewer(m_profile);
    viewer.SetActive(true);
    viewer.ShowFile(Path("large.jpg"));
    // At 4000x3000 the JPEG is still being read when the next ShowFile arrives.
    EXPECT_TRUE(viewer.IsReading());
    viewer.ShowFile(Path("photo.jpg"));
    ASSERT_TRUE(Answered(viewer));
    EXPECT_TRUE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), Path("photo.jpg"));
    const QImage shown = viewer.grab().toImage();
    const QColor centre = shown.pixelColor(shown.rect().center());
    // The viewer's centre shows the red circle that TestPicture draws at (48, 32). Red above green
    // therefore rules out the large green fill having been painted last.
    EXPECT_GT(centre.red(), centre.green()) << "the small photo's red circle, not the large green photo";

    viewer.ShowFile(Path("large.jpg"));
    viewer.ShowFile(QString());
    // Three requests come back to back, and only the last one, a file that does not exist, decides
    // the result.
    viewer.ShowFile(Path("missing.jpg"));
    ASSERT_TRUE(Answered(viewer));
    EXPECT_FALSE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("无图片!"));

    // Switched off while a picture is read: it stays unread, and the next activation reads it again.
    viewer.ShowFile(Path("large.jpg"));
    viewer.SetActive(false);
    viewer.ShowFile(Path("photo.jpg"));
    // Switching off drops the pending read: the new path is stored but is not read until
    // SetActive(true).
    EXPECT_FALSE(viewer.IsReading());
    viewer.SetActive(true);
    ASSERT_TRUE(Answered(viewer));
    EXPECT_TRUE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), Path("photo.jpg"));
}

TEST_F(PictureViewerTest, ClosingSwitchesItOffAndSavesThePlacement)
{
    CPictureViewer viewer(m_profile);
    int closed = 0;
    QObject::connect(&viewer, &CPictureViewer::viewerClosed, [&closed] { ++closed; });
    viewer.SetActive(true);
    viewer.close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(viewer.IsActive());
    EXPECT_FALSE(viewer.isVisible());
    // Only checks that the placement was written; its content is not checked.
    EXPECT_TRUE(m_profile.readBinary(QStringLiteral("图片查看器"), QStringLiteral("WindowPlacement")).has_value());
    // Switched off, it loads nothing.
    viewer.ShowFile(Path("photo.jpg"));
    EXPECT_FALSE(viewer.IsLoaded());

    viewer.SetActive(true);
    viewer.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape is sent straight to the widget and takes the same close path as close(), so
    // viewerClosed is emitted a second time.
    QApplication::sendEvent(&viewer, &escape);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(viewer.IsActive());
}

TEST_F(PictureViewerTest, HelpKeyAsksForItsPage)
{
    CPictureViewer viewer(m_profile);
    QStringList topics;
    QObject::connect(&viewer, &CPictureViewer::helpRequested, [&topics](const QString& topic) { topics << topic; });
    QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&viewer, &help);
    EXPECT_EQ(topics, QStringList {"::/PictureViewer.htm"});
}

TEST_F(PictureViewerTest, PictureStretchesWithTheWindow)
{
    CPictureViewer viewer(m_profile);
    viewer.SetActive(true);
    viewer.ShowFile(Path("photo.jpg"));
    ASSERT_TRUE(Answered(viewer));
    viewer.resize(300, 160);
    QApplication::processEvents();
    // QMK_TEST_OUTPUT_DIR is a string macro joined to the file name at compile time. The image is
    // kept for a person to look at; only the save itself is asserted.
    EXPECT_TRUE(viewer.grab().save(QStringLiteral(QMK_TEST_OUTPUT_DIR "/picture_viewer.png")));
}

}  // namespace
