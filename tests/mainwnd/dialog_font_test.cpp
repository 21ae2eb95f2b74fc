/*
 * Tests ReadDialogFontSettings on a fresh profile for each read, holding a chosen size and zoom
 * and a face that does not exist. A value of 0 leaves the key out of the profile. The expectations
 * pin the clamps: sizes drop to 20 at most, sizes that are too small take the desktop's size, and
 * zoom stays within -3 to 5.
 */
#include "mainwnd/quillmark_app.h"
#include "platform/profile_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DialogFontTest : public testing::Test {
protected:
    DialogFontSettings Read(qint64 size, qint64 zoom, int desktopSize = 9)
    {
        // A new file for each call, so keys from one read never reach the next.
        ProfileStore profile(m_folder.filePath(QStringLiteral("profile%1.conf").arg(++m_profiles)));
        if (size != 0)
            profile.writeInteger(QStringLiteral("Settings"), QStringLiteral("font_s"), size);
        if (zoom != 0)
            profile.writeInteger(QStringLiteral("Settings"), QStringLiteral("font_z"), zoom);
        profile.writeString(QStringLiteral("Settings"), QStringLiteral("font_f"), QStringLiteral("No Such Face 123"));
        return ReadDialogFontSettings(profile, QStringLiteral("Desktop Sans"), desktopSize);
    }

    QTemporaryDir m_folder;
    int m_profiles = 0;
};

TEST_F(DialogFontTest, SizesAndZoomAreClamped)
{
    EXPECT_EQ(Read(0, 0).pointSize, 9);
    EXPECT_EQ(Read(3, 0).pointSize, 9);  // too small to count: the desktop's size
    EXPECT_EQ(Read(40, 0).pointSize, 20);
    EXPECT_EQ(Read(0, 0, 30).pointSize, 20);
    EXPECT_EQ(Read(0, 0, 0).pointSize, 0);
    EXPECT_EQ(Read(0, 9).zoom, 5);
    EXPECT_EQ(Read(0, -7).zoom, -3);
}

TEST_F(DialogFontTest, UnknownFaceFallsBackToTheDesktopFace)
{
    EXPECT_EQ(Read(0, 0).face, QStringLiteral("Desktop Sans"));
}

}  // namespace
