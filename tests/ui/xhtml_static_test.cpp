/*
 * Tests CXHTMLStatic on a white, black-text control of 300 by 120 by grabbing what it renders: the
 * cap on the border size, the border being redrawn after text changes and resizing, colour changes
 * taking effect only at the next SetHtmlText, rule lengths scaled by the DPI setting, and raw
 * rendering with the NOWRAP tag turned off. Links with the app: scheme find no command.
 */
#include "app/core/dpi_scale.h"
#include "ui/xhtml_static.h"
#include "ui_test_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class SecondHtmlStatic : public ::testing::Test {
protected:
    SecondHtmlStatic()
    {
        control.resize(300, 120);
        control.SetBkColor(COLORREF(0xFFFFFF));
        control.SetTextColor(COLORREF(0));
        control.move(300, 300);
        control.show();
    }
    QImage Shown() { return control.grab().toImage(); }

    CXHTMLStatic control;
};

TEST_F(SecondHtmlStatic, BorderSizeIsCappedAtFifty)
{
    // The setter returns the size it kept: 80 and -1 both end at 50, while 3 stays 3.
    EXPECT_EQ(control.SetBorderSize(80), 50u);
    EXPECT_EQ(control.SetBorderSize(-1), 50u);
    EXPECT_EQ(control.SetBorderSize(3), 3u);
}

TEST_F(SecondHtmlStatic, BorderIsDrawnAtEveryRendering)
{
    control.SetBorderSize(3);
    control.SetBorderColor(QStringLiteral("Red"));
    control.SetHtmlText(QStringLiteral("带边框的<b>文本</b>"));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    auto checkBorder = [&](const QImage& image) {
        EXPECT_EQ(image.pixel(0, 0), red);
        EXPECT_EQ(image.pixel(2, 2), red);
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), red);
        EXPECT_EQ(image.pixel(image.width() - 3, image.height() / 2), red);
        // Just inside the 3-pixel border the white background shows again.
        EXPECT_EQ(image.pixel(3, image.height() - 4), white);
    };
    checkBorder(Shown());
    SaveScreenshot(&control, QStringLiteral("second_html_static"));
    control.SetHtmlText(QStringLiteral("另一个文本"));
    checkBorder(Shown());
    control.resize(200, 80);
    checkBorder(Shown());
}

TEST_F(SecondHtmlStatic, ColourChangesWaitForTheNextRendering)
{
    control.SetHtmlText(QStringLiteral("x"));
    Shown();
    // SetBkColor returns the previous colour, and the grab right after still shows white until the
    // text is set again.
    EXPECT_EQ(control.SetBkColor(QStringLiteral("Black")), 0xFFFFFFu);
    EXPECT_EQ(Shown().pixel(150, 100), qRgb(255, 255, 255));
    control.SetHtmlText(QStringLiteral("x"));
    EXPECT_EQ(Shown().pixel(150, 100), qRgb(0, 0, 0));
}

TEST_F(SecondHtmlStatic, RuleLengthFollowsTheScaleAndLastsOneRule)
{
    // At 144 the scale is 1.5, so length 100 draws 150 pixels; the scale is reset right after
    // rendering so other tests keep the default.
    InitDpiScale(144);
    control.SetHtmlText(QStringLiteral("<hr size=1 length=\"100\"><hr size=\"1\">"));
    const QImage image = Shown();
    ResetDpiScale();
    // The first rule starts at the text area's left edge (4) and is 150 pixels long; the next
    // one, 1 pixel further down, spans to the right edge (296).
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 0));
    // 4 + 150 - 1 = 153 is the last black pixel of the first rule.
    EXPECT_EQ(image.pixel(153, 4), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(154, 4), qRgb(255, 255, 255));
    // The second rule gives no length, so the first one's does not carry over and it spans to 295.
    EXPECT_EQ(image.pixel(295, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(296, 5), qRgb(255, 255, 255));
}

TEST(SecondHtmlStaticRendering, NoWrapIsNotATag)
{
    testApplication();
    QImage image(200, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    HtmlRenderOptions options;
    // With the tag off, NOWRAP and its closing tag are drawn as literal text.
    options.noWrapTag = false;
    HtmlStaticRenderer renderer(painter, image.rect(), QFont(), 0xFFFFFF, 0, options);
    renderer.Render(QStringLiteral("<NOWRAP>a</NOWRAP>"));
    QString shown;
    for (const HtmlDrawnText& piece : renderer.DrawnTexts())
        shown += piece.text;
    EXPECT_EQ(shown, QStringLiteral("<NOWRAP>a</NOWRAP>"));
}

TEST_F(SecondHtmlStatic, ItsOwnCommandTableIsEmpty)
{
    control.SetHtmlText(QStringLiteral("<a href=\"app:ANY\">链接</a>"));
    Shown();
    ASSERT_EQ(control.HotLinks().size(), 1);
    EXPECT_FALSE(control.GotoURL(control.HotLinks().first().target));
}

}  // namespace
