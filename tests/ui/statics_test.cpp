/*
 * Lays out a caption, a gradient static and five separators in their different modes in one
 * window, saves a screenshot for people to look at, and asserts only what needs no pixel
 * comparison: the caption's defaults, the separators' decoration flags and text format. A second
 * test checks FontFaceExists against the installed font families.
 */
#include "app/core/dpi_scale.h"
#include "ui/font_face.h"
#include "ui/gradient_static.h"
#include "ui/separator.h"
#include "ui_test_support.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(Statics, CaptionsAndSeparatorsPaintTheirTexts)
{
    testApplication();
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(420, 260);
    auto* layout = new QVBoxLayout(&window);

    auto* caption = new CPLGradientStatic(&window);
    caption->setText(QStringLiteral("重命名条件 - 正则表达式 (1)"));
    caption->setMinimumHeight(32);
    layout->addWidget(caption);
    // A default caption is flat, with both colours equal, indents text by 10 and picks a font
    // whose height lands within 4 pixels below the scaled 25.
    EXPECT_EQ(caption->m_colour1, caption->m_colour2);
    EXPECT_EQ(caption->m_textIndent, 10);
    ASSERT_NE(caption->m_font, nullptr);
    EXPECT_LE(QFontMetrics(*caption->m_font).height(), DpiScaleY(25));
    EXPECT_GE(QFontMetrics(*caption->m_font).height(), DpiScaleY(25) - 4);

    auto* gradient = new CGradientStatic(&window);
    gradient->setText(QStringLiteral("渐变标题"));
    gradient->m_colour1 = 0x82604D;
    gradient->m_colour2 = 0xFAF3EE;
    gradient->m_textColour = 0x000000;
    gradient->m_splitMode = 1;
    gradient->m_topLineColour = 0x000000;
    gradient->setMinimumHeight(28);
    layout->addWidget(gradient);

    auto* heading = new CSeparator(&window);
    heading->setText(QStringLiteral("文件名 & 扩展名"));
    layout->addWidget(heading);
    auto* centred = new CSeparator(&window, CSeparator::kCentre);
    centred->setText(QStringLiteral("居中标题"));
    layout->addWidget(centred);
    auto* lineOnly = new CSeparator(&window);
    lineOnly->setText(QString::fromUtf16(CSeparator::kLineOnly));
    layout->addWidget(lineOnly);
    auto* label = new CSeparator(&window, CSeparator::kNoPrefix);
    label->setText(QStringLiteral("已处理 12 文件..."));
    label->SetBold(true);
    layout->addWidget(label);
    auto* path = new CSeparator(&window, CSeparator::kNoPrefix);
    path->SetPathEllipsis(true);
    path->setText(QStringLiteral("/home/用户/照片/2026/十二月/很长很长的文件夹名称/更多的文件夹/"));
    layout->addWidget(path);

    window.show();
    SaveScreenshot(&window, QStringLiteral("captions_and_separators"));
    // A default separator keeps its etched line; the kNoPrefix one has none and shows its text as
    // plain text.
    EXPECT_EQ(heading->GetDecoration() & CSeparator::kEtchedLine, CSeparator::kEtchedLine);
    EXPECT_EQ(label->GetDecoration() & CSeparator::kEtchedLine, 0);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(FontFace, KnowsInstalledFamiliesOnly)
{
    testApplication();
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_TRUE(FontFaceExists(families.first()));
    // Matching ignores case; an unknown name and an empty one both give false.
    EXPECT_TRUE(FontFaceExists(families.first().toUpper()));
    EXPECT_FALSE(FontFaceExists(QStringLiteral("No Such Face Anywhere 4711")));
    EXPECT_FALSE(FontFaceExists(QString()));
}

}  // namespace
