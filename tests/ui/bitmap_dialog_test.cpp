/*
 * Tests the colours CBitmapDialog takes from the skin. These cover the about section's flat
 * background and static colour, a split subsection with two gradients and a top line, and the
 * button face colour when system colours are in use. Each test builds an AboutLikeDialog, a bare
 * dialog with one label. Skin values are written into the global g_skin before the dialog is made,
 * and the last test writes the about values back afterwards.
 */
#include "ui/bitmap_dialog.h"

#include "ui/colour_ref.h"
#include "ui/skin_pl.h"
#include "ui/system_colours.h"
#include "ui_test_support.h"

#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A bare CBitmapDialog with one label, standing in for a static control.
class AboutLikeDialog : public CBitmapDialog {
public:
    explicit AboutLikeDialog(const QString& subsection = QString())
    {
        // With no subsection the dialog uses the "aboutdlg" section. With a subsection it uses
        // "qmktestdlg" plus that subsection, for example "split".
        SetSkinSection(subsection.isEmpty() ? QStringLiteral("aboutdlg") : QStringLiteral("qmktestdlg"), subsection);
        resize(360, 160);
        label = new QLabel(QStringLiteral("批量重命名文件和文件夹"), this);
        label->setGeometry(20, 20, 320, 30);
    }
    QLabel* label;
};

TEST(BitmapDialog, AboutSectionIsFlatWhiteWithLightGreyStatics)
{
    testApplication();
    AboutLikeDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.BackgroundColour1(), 0xFFFFFFu);
    EXPECT_EQ(dialog.StaticBackgroundColour(), 0xF7F7F7u);
    EXPECT_FALSE(dialog.IsGradient());

    CtlColor colours;
    // The label is passed as a static control. Both the returned colours and the label's own
    // palette and auto-fill are checked.
    dialog.OnCtlColor(dialog.label, CtlColorKind::Static, colours);
    EXPECT_EQ(colours.textBackground, ToQColor(0xF7F7F7));
    EXPECT_EQ(colours.brush.color(), ToQColor(0xF7F7F7));
    EXPECT_TRUE(dialog.label->autoFillBackground());
    EXPECT_EQ(dialog.label->palette().color(QPalette::Window), ToQColor(0xF7F7F7));
    SaveScreenshot(&dialog, QStringLiteral("bitmap_dialog_flat"));
}

TEST(BitmapDialog, AdvancedSubsectionPaintsTwoGradientsAndLeavesStaticsTransparent)
{
    testApplication();
    const QString advanced = QStringLiteral("qmktestdlg.split.");
    // Keys under "qmktestdlg.split." belong to the subsection the dialog names below.
    g_skin.SetValue(QString(), QStringLiteral("qmktestdlg.BackgroundColor1"), 0xC5B49A);
    g_skin.SetValue(QString(), QStringLiteral("qmktestdlg.BackgroundColor2"), 0xC5B49A);
    g_skin.SetValue(QString(), advanced + QStringLiteral("AdvancedColorSettings"), 1);
    // The negative split is stored as its unsigned bit pattern, which is 0xFFFFFFC4 for -60.
    g_skin.SetValue(QString(), advanced + QStringLiteral("Split"), quint32(-60));
    g_skin.SetValue(QString(), advanced + QStringLiteral("BackgroundColor2"), 0xFAF3EE);
    g_skin.SetValue(QString(), advanced + QStringLiteral("BackgroundColor3"), 0xE4DCD0);
    g_skin.SetValue(QString(), advanced + QStringLiteral("BackgroundColor4"), 0x82604D);
    g_skin.SetValue(QString(), advanced + QStringLiteral("Topline_Color"), 0x82604D);
    g_skin.SetValue(QString(), advanced + QStringLiteral("Topline_Size"), 3);

    AboutLikeDialog dialog(QStringLiteral("split"));
    dialog.show();
    EXPECT_TRUE(dialog.IsGradient());
    EXPECT_EQ(dialog.BackgroundColour2(), 0xFAF3EEu);
    // With a gradient behind it, the label gets no fill of its own.
    EXPECT_FALSE(dialog.label->autoFillBackground());

    // The painted background is what a control on the dialog copies behind itself.
    dialog.grab();
    // The black fill makes any pixel that CopyBackground leaves untouched stand out.
    QImage copy(40, 10, QImage::Format_RGB32);
    copy.fill(Qt::black);
    QPainter painter(&copy);
    dialog.CopyBackground(painter, QRect(0, 0, 40, 10));
    painter.end();
    // The mask drops the alpha byte. Row 1 lies within the top line, which is 3 pixels tall and
    // covers rows 0 to 2.
    EXPECT_EQ(copy.pixel(5, 1) & 0xFFFFFF, ToQColor(0x82604D).rgb() & 0xFFFFFF);  // the top line
    SaveScreenshot(&dialog, QStringLiteral("bitmap_dialog_gradient"));
}

TEST(BitmapDialog, HighContrastGivesTheButtonFaceColour)
{
    testApplication();
    const QString keys[] = {QStringLiteral("aboutdlg.BackgroundColor1"), QStringLiteral("aboutdlg.BackgroundColor2"),
                            QStringLiteral("aboutdlg.BackgroundColorStatic")};
    const quint32 saved[] = {0xFFFFFF, 0xFFFFFF, 0xF7F7F7};
    // GTK_THEME is set only for the call that reads it, so later tests do not see it.
    qputenv("GTK_THEME", "HighContrast");
    InitUseSystemColors();
    qunsetenv("GTK_THEME");
    EXPECT_TRUE(UseSystemColors());

    AboutLikeDialog dialog;
    // While system colours are in use, both backgrounds are the button face colour, whatever the
    // skin holds.
    EXPECT_EQ(dialog.BackgroundColour1(), SysColourButtonFace());
    EXPECT_EQ(dialog.StaticBackgroundColour(), SysColourButtonFace());

    // These write back the aboutdlg values that the first test expects and turn system colours
    // off, so later tests in the same process see the plain skin.
    for (int i = 0; i < 3; ++i)
        g_skin.SetValue(QString(), keys[i], saved[i]);
    SetUseSystemColors(false);
    EXPECT_FALSE(UseSystemColors());
}

}  // namespace
