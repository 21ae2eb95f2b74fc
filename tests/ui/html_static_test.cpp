/*
 * Tests the static HTML renderer and the control built on it. Rendering draws markup into a white
 * image with a 14-pixel base font and keeps the renderer's lists of drawn pieces and hot links;
 * tests read text, fonts, colours and places from those lists and sample the image's pixels. The
 * control tests put a CXHTMLStaticQMK in a shown window and register app commands that reach
 * CommandReceiver objects as WindowMessageEvent events. They then move over or click the link
 * rectangles the control reports. SetUseSystemColors is a global switch, and each test that turns
 * it on sets it back to false before it ends.
 */
#include "ui/colour_text.h"
#include "ui/html_static_renderer.h"
#include "ui/system_colours.h"
#include "ui/window_message_event.h"
#include "ui/xhtml_static_qmk.h"
#include "ui_test_support.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// White, matching the fill the image starts with, so untouched pixels and the renderer's
// background read the same.
constexpr COLORREF kBackground = 0xFFFFFF;

// Renders the text into an image of the given size and keeps what was drawn.
struct Rendering {
    Rendering(const QString& text, QSize size = QSize(400, 200), HtmlRenderOptions options = {})
        : image(size, QImage::Format_RGB32)
    {
        // The test application is started before any font or painter is made. The painter is
        // local, so drawing is finished before the tests read the image.
        testApplication();
        image.fill(Qt::white);
        QPainter painter(&image);
        HtmlStaticRenderer renderer(painter, image.rect(), Font(), kBackground, 0, options);
        renderer.Render(text);
        drawn = renderer.DrawnTexts();
        links = renderer.HotLinks();
    }
    static QFont Font()
    {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(14);
        return font;
    }
    // The drawn pieces joined, lines separated by "|".
    QString Text() const
    {
        // Pieces are read in drawing order, and "|" goes in whenever a piece's top differs from
        // the one before. So a raised or lowered piece on the same line also starts a new segment.
        QString joined;
        int lastTop = drawn.isEmpty() ? 0 : drawn.first().rect.top();
        for (const HtmlDrawnText& piece : drawn) {
            if (piece.rect.top() != lastTop)
                joined += u'|';
            lastTop = piece.rect.top();
            joined += piece.text;
        }
        return joined;
    }
    QImage image;
    QList<HtmlDrawnText> drawn;
    QList<HtmlHotLink> links;
};

class CommandReceiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        // Only WindowMessageEvent events are taken; each one records its message and wParam and is
        // accepted. Other events go to QObject as usual.
        if (event->type() != WindowMessageEvent::kType)
            return QObject::event(event);
        const auto* message = static_cast<WindowMessageEvent*>(event);
        received.append({message->message, message->wParam});
        return true;
    }
    QList<QPair<unsigned, quintptr>> received;
};

void Click(QWidget* widget, QPoint at)
{
    // One full click at a single point: a press, then a release whose button state is already
    // empty.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

TEST(HtmlColourText, ReadsDecimalHexAndNames)
{
    // Decimal text is red, green, blue, and a missing blue reads as 0, so "255,128" gives
    // 0x0080FF. Hex needs six hex digits, so "#ff80" and "#0x1234" both give 0. Names match by
    // spelling: "LightGrey" is known, while "LightGray" gives 0.
    EXPECT_EQ(ColourFromText(QStringLiteral("0,0,128")), 0x800000u);
    EXPECT_EQ(ColourFromText(QStringLiteral("255,128")), 0x0080FFu);
    EXPECT_EQ(ColourFromText(QStringLiteral("#ff8000")), 0x0080FFu);
    EXPECT_EQ(ColourFromText(QStringLiteral("#D0D6E5")), 0xE5D6D0u);
    EXPECT_EQ(ColourFromText(QStringLiteral("#ff80")), 0u);
    EXPECT_EQ(ColourFromText(QStringLiteral("#0x1234")), 0u);
    EXPECT_EQ(ColourFromText(QStringLiteral("aliceblue")), 0xFFF8F0u);
    EXPECT_EQ(ColourFromText(QStringLiteral("LightGrey")), 0xD3D3D3u);
    EXPECT_EQ(ColourFromText(QStringLiteral("LightGray")), 0u);
    EXPECT_EQ(ColourFromText(QStringLiteral("no such colour")), 0u);
}

TEST(HtmlStaticRendering, EntitiesDecodeOnceAndNeverMakeTags)
{
    // "&amp;lt;" decodes once, to the text "&lt;". A decoded "<b>" is drawn as text, not taken as
    // a tag. Uppercase "&LT;" stays as written, while &euro; and &trade; decode.
    EXPECT_EQ(Rendering(QStringLiteral("&amp;lt;")).Text(), QStringLiteral("&lt;"));
    const Rendering escaped(QStringLiteral("&lt;b&gt;x"));
    EXPECT_EQ(escaped.Text(), QStringLiteral("<b>x"));
    EXPECT_FALSE(escaped.drawn.first().font.bold());
    EXPECT_EQ(Rendering(QStringLiteral("&LT;&euro;&trade;")).Text(), QStringLiteral("&LT;€™"));
}

TEST(HtmlStaticRendering, OutsideTextEscapedByTheCallerShowsAsItIs)
{
    const QString name = QStringLiteral("<b>照片 & \"副本\"</b>.jpg");
    // Qt's toHtmlEscaped output draws back as the exact original name, tags and quotes included.
    const Rendering rendering(name.toHtmlEscaped());
    EXPECT_EQ(rendering.Text(), name);
    EXPECT_FALSE(rendering.drawn.first().font.bold());
}

TEST(HtmlStaticRendering, TagsInAnyCaseAndCountersNeverBelowZero)
{
    // A closing </B> with no open <b> does not push the count below zero, so the later <b> still
    // bolds "b". Tag names ignore case, and the unclosed <I><u> apply to the end.
    const Rendering rendering(QStringLiteral("</B>a<b>b</B>c<I><u>d"));
    ASSERT_EQ(rendering.drawn.size(), 4);
    EXPECT_FALSE(rendering.drawn[0].font.bold());
    EXPECT_TRUE(rendering.drawn[1].font.bold());
    EXPECT_FALSE(rendering.drawn[2].font.bold());
    EXPECT_TRUE(rendering.drawn[3].font.italic());
    EXPECT_TRUE(rendering.drawn[3].font.underline());
}

TEST(HtmlStaticRendering, StrayAndUnclosedTagsShowAsText)
{
    // A "<" that starts no known tag, and a tag with no ">", are both drawn as the text they are.
    EXPECT_EQ(Rendering(QStringLiteral("a < b <x> c")).Text(), QStringLiteral("a < b <x> c"));
    EXPECT_EQ(Rendering(QStringLiteral("a <FONT color=\"red\"")).Text(), QStringLiteral("a <FONT color=\"red\""));
}

TEST(HtmlStaticRendering, LongWordsStayWholeAndNoWrapIsCutWithAnEllipsis)
{
    // At 120 pixels, a word wider than the line gets a line of its own and is not broken. Pieces
    // keep their trailing space.
    const Rendering wrapped(QStringLiteral("ab abcdefghijklmnopqrstuvwxyzabcdefghijklmnop cd"), QSize(120, 200));
    EXPECT_EQ(wrapped.Text(), QStringLiteral("ab |abcdefghijklmnopqrstuvwxyzabcdefghijklmnop |cd"));
    // Inside NOWRAP the whole run is one piece, cut to fit with an ellipsis (U+2026) and ending no
    // further right than 120.
    const Rendering cut(QStringLiteral("<NOWRAP>一个很长的文件名不会换行而是被截断 end</NOWRAP>"), QSize(120, 200));
    ASSERT_EQ(cut.drawn.size(), 1);
    EXPECT_TRUE(cut.drawn[0].text.endsWith(QChar(0x2026)));
    EXPECT_LE(cut.drawn[0].rect.right(), 120);
}

TEST(HtmlStaticRendering, NonBreakingSpaceKeepsWordsTogether)
{
    // &nbsp; joins "bbbb" and "cccc" so they move to the next line together, and it is drawn as a
    // plain space.
    const Rendering rendering(QStringLiteral("aaaa bbbb&nbsp;cccc"), QSize(90, 200));
    EXPECT_EQ(rendering.Text(), QStringLiteral("aaaa |bbbb cccc"));
}

TEST(HtmlStaticRendering, LinesBelowTheBottomAreNotDrawnAndTheirLinksHaveNoArea)
{
    testApplication();
    const int line = QFontMetrics(Rendering::Font()).height();
    // The height leaves room for two full lines and half of a third. The third line is not drawn,
    // and its link gets no hot rectangle.
    const Rendering rendering(QStringLiteral("第一行<BR>第二行<BR><A HREF=\"https://example.invalid/\">链接</A>"),
                              QSize(200, 8 + 2 * line + line / 2));
    EXPECT_EQ(rendering.Text(), QStringLiteral("第一行 |第二行 "));
    EXPECT_TRUE(rendering.links.isEmpty());
}

TEST(HtmlStaticRendering, ColouredRuleSpansTheAreaWithItsMarginsAndDrawsNoText)
{
    HtmlRenderOptions options;
    options.leftMargin = 6;
    options.rightMargin = 6;
    const Rendering rendering(QStringLiteral("<FONT color=\"#D0D6E5\"><hr SIZE=1></FONT>"), QSize(100, 20), options);
    EXPECT_TRUE(rendering.drawn.isEmpty());
    // The text area starts 4 + 6 pixels in; the rule reaches 6 further out on either side.
    EXPECT_EQ(rendering.image.pixel(4, 4), qRgb(0xD0, 0xD6, 0xE5));
    EXPECT_EQ(rendering.image.pixel(95, 4), qRgb(0xD0, 0xD6, 0xE5));
    EXPECT_EQ(rendering.image.pixel(3, 4), qRgb(255, 255, 255));
    EXPECT_EQ(rendering.image.pixel(96, 4), qRgb(255, 255, 255));
    // Rows 3 and 5 stay white, so SIZE=1 draws a rule one pixel high at y 4, in the enclosing font
    // colour.
    EXPECT_EQ(rendering.image.pixel(50, 3), qRgb(255, 255, 255));
    EXPECT_EQ(rendering.image.pixel(50, 5), qRgb(255, 255, 255));
}

TEST(HtmlStaticRendering, FontAttributesAndCloseRestoreTheBase)
{
    const Rendering rendering(
        QStringLiteral("<font color=\"0,0,128\" bgcolor=\"Yellow\" size=\"4\" face=\"DejaVu Serif\">a</font>b"));
    ASSERT_EQ(rendering.drawn.size(), 2);
    EXPECT_EQ(rendering.drawn[0].colour, 0x800000u);
    EXPECT_EQ(rendering.drawn[0].font.pixelSize(), 18);
    EXPECT_EQ(rendering.drawn[0].font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(rendering.drawn[1].colour, 0u);
    EXPECT_EQ(rendering.drawn[1].font.pixelSize(), 14);
    const QRect cell = rendering.drawn[0].rect;
    EXPECT_EQ(rendering.image.pixel(cell.left() + 1, cell.top() + 1), qRgb(255, 255, 0));
}

TEST(HtmlStaticRendering, SubscriptSuperscriptAndSizeSteps)
{
    const Rendering rendering(QStringLiteral("<sub>a</sub><sup>b</sup>c<big>d</big><SMALL>e"));
    ASSERT_EQ(rendering.drawn.size(), 5);
    // "c" sits on the baseline, with sub drawn lower and sup higher. big and small change the
    // 14-pixel size by one pixel either way.
    const int baseTop = rendering.drawn[2].rect.top();
    EXPECT_GT(rendering.drawn[0].rect.top(), baseTop);
    EXPECT_LT(rendering.drawn[1].rect.top(), baseTop);
    EXPECT_EQ(rendering.drawn[3].font.pixelSize(), 15);
    EXPECT_EQ(rendering.drawn[4].font.pixelSize(), 13);
}

TEST(HtmlStaticRendering, HugeSizesAreCapped)
{
    // The image is 1000 pixels high so a large size has room; the size is still held at 400 pixels
    // or less.
    const Rendering rendering(QStringLiteral("<font size=\"99999999\">a</font>"), QSize(100, 1000));
    ASSERT_FALSE(rendering.drawn.isEmpty());
    EXPECT_LE(rendering.drawn[0].font.pixelSize(), 400);
}

class HtmlStaticControlTest : public ::testing::Test {
protected:
    HtmlStaticControlTest()
    {
        // The window is shown so that grab and the mouse events reach a control that has been laid
        // out.
        window.resize(420, 120);
        control = new CXHTMLStaticQMK(&window);
        control->setGeometry(10, 10, 400, 60);
        window.move(400, 400);
        window.show();
    }
    QWidget window;
    CXHTMLStaticQMK* control;
};

TEST_F(HtmlStaticControlTest, UpdateLinkRendersDarkBlueUnderlinedAndClickSendsItsCommand)
{
    CommandReceiver mainWindow;
    // The entry gives a receiver, the message and wParam it receives, and a command name. The name
    // matches the href after "app:" whatever its case.
    control->SetAppCommands({{&mainWindow, 32789, 7, QStringLiteral("Check_For_Updates")}});
    control->SetHtmlText(QStringLiteral(
        "新版本可用：<u><font color=\"0,0,128\"><a href=\"app:CHECK_FOR_UPDATES\">检查更新</a></font></u>"));
    SaveScreenshot(&window, QStringLiteral("html_static_update_link"));
    ASSERT_EQ(control->HotLinks().size(), 1);
    const QRect hot = control->HotLinks().first().rect;
    EXPECT_EQ(control->HotLinks().first().target, QStringLiteral("app:CHECK_FOR_UPDATES"));

    // grab paints the control to an image, and the link's hot rectangle must hold at least one
    // navy pixel (RGB 0, 0, 128, the COLORREF 0x800000).
    const QImage shown = control->grab().toImage();
    bool darkBlue = false;
    for (int y = hot.top(); y <= hot.bottom() && !darkBlue; ++y)
        for (int x = hot.left(); x <= hot.right() && !darkBlue; ++x)
            darkBlue = shown.pixel(x, y) == qRgb(0, 0, 128);
    EXPECT_TRUE(darkBlue);

    QMouseEvent move(QEvent::MouseMove, hot.center(), control->mapToGlobal(hot.center()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A move over the link sets the hover state and the pointing-hand cursor.
    QApplication::sendEvent(control, &move);
    EXPECT_TRUE(control->IsOverLink());
    EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);

    Click(control, hot.center());
    ASSERT_EQ(mainWindow.received.size(), 1);
    EXPECT_EQ(mainWindow.received[0].first, 32789u);
    EXPECT_EQ(mainWindow.received[0].second, 7u);
    // A click away from any link sends nothing further.
    Click(control, QPoint(2, 50));
    EXPECT_EQ(mainWindow.received.size(), 1);
}

TEST_F(HtmlStaticControlTest, AppCommandsMatchQuotedNamesAndSkipGoneWindows)
{
    // The first receiver is deleted after it is registered, yet the command still reaches the live
    // one. Quotes and the "APP:" prefix in any case are accepted.
    auto* gone = new CommandReceiver;
    CommandReceiver alive;
    control->SetAppCommands({{gone, 1, 0, QStringLiteral("ABOUT_BOX")}, {&alive, 2, 0, QStringLiteral("about_box")}});
    delete gone;
    EXPECT_TRUE(control->GotoURL(QStringLiteral("\"APP:About_Box\"")));
    ASSERT_EQ(alive.received.size(), 1);
    EXPECT_EQ(alive.received[0].first, 2u);
    EXPECT_FALSE(control->GotoURL(QStringLiteral("app:NO_SUCH_COMMAND")));
    // With an empty command list, no name dispatches.
    control->SetAppCommands({});
    EXPECT_FALSE(control->DispatchAppCommand(QStringLiteral("about_box")));
}

TEST_F(HtmlStaticControlTest, ResizeWrapsTheTextAgain)
{
    control->SetHtmlText(QStringLiteral("<A HREF=\"https://example.invalid/\">one two three four five six</A>"));
    // grab paints the control, and the hot links are read after each paint. At 70 pixels wide, the
    // one link wraps and reports more than one rectangle.
    control->grab();
    EXPECT_EQ(control->HotLinks().size(), 1);
    control->resize(70, 200);
    control->grab();
    EXPECT_GT(control->HotLinks().size(), 1);
}

// A colour the text chose for a light face keeps to it there; on a dark palette's face, which the
// control takes while it follows the desktop's colours, it turns readable.
TEST(HtmlStaticColours, ChosenTextColourStaysReadableOnADarkFace)
{
    testApplication();
    const COLORREF navy = 0x800000;
    const struct {
        bool systemColours;
        COLORREF background;
        bool kept;
    } cases[] = {{false, 0xFFFFFF, true}, {true, 0xFFFFFF, true}, {true, 0x3B3631, false}};
    for (const auto& [systemColours, background, kept] : cases) {
        SetUseSystemColors(systemColours);
        QImage image(300, 60, QImage::Format_RGB32);
        QPainter painter(&image);
        HtmlStaticRenderer renderer(painter, image.rect(), Rendering::Font(), background, 0xF1F0EF, {});
        renderer.Render(QStringLiteral("<u><font color=\"0,0,128\"><a href=\"app:CHECK\">检查更新</a></font></u>"));
        ASSERT_FALSE(renderer.DrawnTexts().isEmpty());
        const COLORREF drawn = renderer.DrawnTexts().first().colour;
        EXPECT_EQ(drawn == navy, kept) << std::hex << background;
        EXPECT_GE(ContrastRatio(drawn, background), 4.5) << std::hex << background;
    }
    // Set back so that later tests start with system colours off.
    SetUseSystemColors(false);
}

TEST(HtmlStaticBottom, UsesTheDialogBottomColours)
{
    testApplication();
    SetUseSystemColors(false);
    CXHTMLStaticQMKBottom bottom;
    // With system colours off, SetBkColor returns the fixed dialog-bottom colour; with them on, it
    // returns the system window colour.
    EXPECT_EQ(bottom.SetBkColor(COLORREF(0)), 0xE5D6CFu);
    EXPECT_EQ(bottom.SetTextColor(COLORREF(0)), 0u);
    SetUseSystemColors(true);
    CXHTMLStaticQMKBottom contrast;
    EXPECT_EQ(contrast.SetBkColor(COLORREF(0)), SysColourWindow());
    SetUseSystemColors(false);
}

}  // namespace
