#include "filelist/viewer/picture_viewer.h"

#include "picture_test_images.h"

#include "platform/profile_store.h"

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
        ASSERT_TRUE(TestPicture().save(Path("photo.jpg"), "JPG"));
    }

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir m_dir;
    ProfileStore m_profile {m_dir.path() + QStringLiteral("/profile.conf")};
};

TEST_F(PictureViewerTest, InactiveViewerOnlyRemembersThePath)
{
    CPictureViewer viewer(m_profile);
    viewer.ShowFile(Path("photo.jpg"));
    EXPECT_FALSE(viewer.IsLoaded());
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("查看器"));

    viewer.SetActive(true);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), Path("photo.jpg"));
    EXPECT_TRUE(viewer.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(PictureViewerTest, NoPictureForFoldersSeveralRowsAndBrokenFiles)
{
    CPictureViewer viewer(m_profile);
    viewer.SetActive(true);
    viewer.ShowFile(Path("photo.jpg"));
    ASSERT_TRUE(viewer.IsLoaded());
    viewer.ShowFile(QString());
    EXPECT_FALSE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("无图片!"));
    viewer.ShowFile(m_dir.path());
    EXPECT_FALSE(viewer.IsLoaded());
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
    EXPECT_TRUE(m_profile.readBinary(QStringLiteral("图片查看器"), QStringLiteral("WindowPlacement")).has_value());
    // Switched off, it loads nothing.
    viewer.ShowFile(Path("photo.jpg"));
    EXPECT_FALSE(viewer.IsLoaded());

    viewer.SetActive(true);
    viewer.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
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
    viewer.resize(300, 160);
    QApplication::processEvents();
    EXPECT_TRUE(viewer.grab().save(QStringLiteral(QMK_TEST_OUTPUT_DIR "/picture_viewer.png")));
}

}  // namespace
