/*
 * Drives a CHTMLWnd inside a parent widget with synthetic Qt mouse, key and wheel events, then
 * checks the layout boxes, clipboard, scroll bars, cursor, window title and link dispatch that
 * result. The HtmlViewer fixture builds the viewer and swaps its link opener for one that records
 * targets. Its helpers find text boxes in the laid-out document and turn their document
 * coordinates into viewport points. Each test loads HTML with SetHtml first, because box pointers
 * and positions come from the current layout. Mouse events go to the viewport and key events go to
 * the viewer.
 */
#include "ui/html_wnd.h"
#include "ui/window_message_event.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Searches depth-first, visiting a parent before its children, and returns the first box the
// predicate accepts, or null when no box in the tree matches.
const HtmlBox* FindBox(const HtmlBoxList& boxes, const std::function<bool(const HtmlBox&)>& wanted)
{
    for (const auto& box : boxes) {
        if (wanted(*box))
            return box.get();
        // A match inside an earlier subtree wins over any later sibling, so the result is the
        // first matching box in document order.
        if (const HtmlBox* inner = FindBox(box->children, wanted))
            return inner;
    }
    return nullptr;
}

// Receives the messages of "command://" links.
class CommandWindow : public QObject {
public:
    // Records the message number and wParam of each WindowMessageEvent and consumes the event;
    // every other event type goes on to QObject's handler.
    bool event(QEvent* event) override
    {
        if (event->type() != WindowMessageEvent::kType)
            return QObject::event(event);
        const auto* message = static_cast<WindowMessageEvent*>(event);
        received.push_back({message->message, message->wParam});
        return true;
    }
    std::vector<std::pair<unsigned, quintptr>> received;
};

class HtmlViewer : public ::testing::Test {
protected:
    // The viewer sits at (10, 10) inside a 420 × 320 owner. Showing the owner gives the viewport a
    // real size for layout and for grabbing.
    HtmlViewer()
    {
        owner.resize(420, 320);
        viewer = new CHTMLWnd(&owner);
        viewer->setGeometry(10, 10, 400, 300);
        owner.show();
        // Link targets are pushed onto opened in click order, so tests can compare the whole
        // sequence.
        viewer->Control().SetLinkOpener([this](const QString& target) {
            opened.push_back(target);
            return true;
        });
    }

    QWidget* Client() { return viewer->viewport(); }
    // Boxes are placed in document coordinates, and subtracting the scroll position gives a
    // viewport point. For example, a box at y 500 that is 20 high, with the view scrolled to 400,
    // is hit at y 510 − 400 = 110.
    QPoint CentreOf(const HtmlBox& box)
    {
        return QPoint(box.x + box.width / 2, box.y + box.height / 2) - viewer->ScrollPosition();
    }
    const HtmlBox* TextBox(const QString& text)
    {
        return FindBox(viewer->Control().Document().Boxes(),
                       [&](const HtmlBox& box) { return box.kind == kHtmlText && box.text == text; });
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, const QPoint& point)
    {
        // A release reports no buttons held, while a press or move reports the event's button as
        // held; a move sent with Qt::NoButton therefore reports none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // The global position is mapped from the viewport, the same widget the event is sent to.
        QMouseEvent event(type, point, Client()->mapToGlobal(point), button, held, Qt::NoModifier);
        QApplication::sendEvent(Client(), &event);
    }
    void Drag(const QPoint& from, const QPoint& to)
    {
        // Only one move is sent between press and release, so a drag jumps straight to its end
        // point.
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
        Mouse(QEvent::MouseMove, Qt::NoButton, to);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Keys go to the viewer itself, not to its viewport as mouse events do.
        QApplication::sendEvent(viewer, &event);
    }

    QWidget owner;
    CHTMLWnd* viewer = nullptr;
    std::vector<QString> opened;
};

struct DocumentCase {
    const char* name;
    QString html;
};

// Every document ends its parsing and layout and paints, however it is built.
TEST_F(HtmlViewer, DocumentsOfEveryKindLayOutAndPaint)
{
    // The 27-character phrase is repeated 10 × 1024 × 1024 / 27 = 388361 times, giving 10485747
    // characters.
    const QString tenMegabytes = QStringLiteral("lorem ipsum dolor sit amet ").repeated(10 * 1024 * 1024 / 27);
    const std::vector<DocumentCase> cases = {
        {"text", QStringLiteral("<p>Plain <b>bold</b> <i>italic</i> <u>under</u> <s>struck</s></p>")},
        {"links", QStringLiteral("<a href=\"https://example.org/\">site</a> and <a href=\"mailto:a@b.c\">mail</a>")},
        {"table", QStringLiteral("<table border=1 width=300><tr><td>a</td><td colspan=2>b</td></tr>"
                                 "<tr><td rowspan=2>c</td><td>d</td><td>e</td></tr></table>")},
        {"float", QStringLiteral("<img src=\"x.png\" width=60 height=60 align=left>text beside<br clear=all>below")},
        {"missing image", QStringLiteral("<img src=\"/no/such/picture.png\">after")},
        {"deep nesting", QStringLiteral("<table><tr><td><div><ul><li>").repeated(2000) + QStringLiteral("core")},
        {"huge attribute", QStringLiteral("<font face=\"") + QString(100000, u'F') + QStringLiteral("\">x</font>")},
        {"huge colspan", QStringLiteral("<table><tr><td colspan=2000000000 width=1>x</td><td width=1>")
                             + QString(500, u'y') + QStringLiteral("</td></tr></table>")},
        {"one-pixel cells", QStringLiteral("<table width=1><tr>")
                                + QStringLiteral("<td width=1>word word</td>").repeated(300)
                                + QStringLiteral("</tr></table>")},
        {"ten megabytes", tenMegabytes},
    };
    // Each document replaces the previous one, and SCOPED_TRACE names the case in any failure.
    // Every case must end with a positive document height and an image that is not null.
    for (const DocumentCase& document : cases) {
        SCOPED_TRACE(document.name);
        viewer->SetHtml(document.html);
        EXPECT_GT(viewer->Control().DocumentSize().height(), 0);
        const QImage shown = viewer->grab().toImage();
        EXPECT_FALSE(shown.isNull());
    }
}

TEST_F(HtmlViewer, DraggedSelectionIsCopiedAndAnEmptyOneLeavesTheClipboard)
{
    viewer->SetHtml(QStringLiteral("alpha beta<br>gamma delta<br>epsilon"));
    // With nothing selected, Ctrl+C must leave the clipboard's earlier text in place.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    const HtmlBox* alpha = TextBox(QStringLiteral("alpha"));
    const HtmlBox* delta = TextBox(QStringLiteral("delta"));
    ASSERT_TRUE(alpha && delta);
    // The drag starts one pixel inside alpha's top-left corner and ends in the middle of delta on
    // the second line, so the selection covers two lines and leaves epsilon out.
    Drag(QPoint(alpha->x + 1, alpha->y + 1), CentreOf(*delta));
    EXPECT_TRUE(alpha->selected);
    EXPECT_FALSE(TextBox(QStringLiteral("epsilon"))->selected);
    Key(Qt::Key_C, Qt::ControlModifier);
    // The words of the two selected lines are joined with a newline.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha beta\ngamma delta"));
    SaveScreenshot(&owner, QStringLiteral("html_viewer_selection"));

    // A new click elsewhere drops the old selection.
    Drag(CentreOf(*TextBox(QStringLiteral("epsilon"))), CentreOf(*TextBox(QStringLiteral("epsilon"))));
    // alpha still points into the live document because no new HTML has been set since it was
    // found.
    EXPECT_FALSE(alpha->selected);
    EXPECT_TRUE(TextBox(QStringLiteral("epsilon"))->selected);
}

TEST_F(HtmlViewer, ContextMenuCopiesTheSelection)
{
    viewer->SetHtml(QStringLiteral("one two"));
    const HtmlBox* one = TextBox(QStringLiteral("one"));
    Drag(CentreOf(*one), CentreOf(*one));
    QApplication::clipboard()->clear();
    QString item;
    // The zero-delay timer is queued before the right press opens the menu. When it fires, it
    // takes the active popup, records the first action's text, makes that action active and
    // chooses it with Return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Inside the lambda, ASSERT_NE only returns from the lambda, not from the test.
        ASSERT_NE(menu, nullptr);
        QAction* copy = menu->actions().value(0);
        item = copy->text();
        menu->setActiveAction(copy);
        QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &choose);
    });
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, CentreOf(*one));
    EXPECT_EQ(item, QStringLiteral("Copy Selection"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one"));
}

TEST_F(HtmlViewer, LinksReachTheHostAndOnlySafeOnesOpen)
{
    CommandWindow commands;
    // One command entry for the CommandWindow, with message number 32788 and wParam 7; the
    // received list below shows which link delivered it.
    viewer->SetAppCommands({{&commands, 32788, 7, QStringLiteral("About_Box")}});
    viewer->SetHtml(QStringLiteral("<a href=\"https://example.org/page?q=1\">web</a><br>"
                                   "<a href='command://\"ABOUT_BOX\"'>about</a><br>"
                                   "<a href=\"command://unknown\">unknown</a><br>"
                                   "<a href=\"file:///etc/passwd\">file</a><br>"
                                   "<a href=\"javascript:alert(1)\">script</a><br>"
                                   "<a href=\"mailto:help@example.org\">mail</a>"));
    // Each link gets a press and release at its centre, and none of them may leave its box
    // selected.
    for (const char* text : {"web", "about", "unknown", "file", "script", "mail"}) {
        const HtmlBox* link = TextBox(QString::fromLatin1(text));
        ASSERT_NE(link, nullptr) << text;
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, CentreOf(*link));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, CentreOf(*link));
        EXPECT_FALSE(link->selected) << "a link click starts no selection";
    }
    // Only the https and mailto targets reach the opener, in click order. The file, javascript and
    // command links never reach it.
    EXPECT_EQ(opened, (std::vector<QString> {QStringLiteral("https://example.org/page?q=1"),
                                             QStringLiteral("mailto:help@example.org")}));
    ASSERT_EQ(commands.received.size(), 1u);
    // The single message carries exactly the registered number and wParam.
    EXPECT_EQ(commands.received[0], (std::pair<unsigned, quintptr> {32788u, 7u}));
}

TEST_F(HtmlViewer, HoverOverALinkShowsTheHand)
{
    viewer->SetHtml(QStringLiteral("plain <a href=\"https://example.org/\">link</a>"));
    // The hand cursor is set on the viewport while the pointer is over link text and goes back to
    // the arrow over plain text.
    Mouse(QEvent::MouseMove, Qt::NoButton, CentreOf(*TextBox(QStringLiteral("link"))));
    EXPECT_EQ(Client()->cursor().shape(), Qt::PointingHandCursor);
    Mouse(QEvent::MouseMove, Qt::NoButton, CentreOf(*TextBox(QStringLiteral("plain"))));
    EXPECT_EQ(Client()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(HtmlViewer, TitleGoesToTheOwner)
{
    // The &amp; entity is decoded before the title is handed to the owner window.
    viewer->SetHtml(QStringLiteral("<html><head><title>Report &amp; notes</title></head><body>x</body></html>"));
    EXPECT_EQ(owner.windowTitle(), QStringLiteral("Report & notes"));
}

TEST_F(HtmlViewer, ScrollBarsOnlyWhenNeededAndTheWheelStepsThirtyPixels)
{
    viewer->SetHtml(QStringLiteral("short"));
    // A document that fits the viewport leaves both scroll ranges at zero.
    EXPECT_EQ(viewer->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(viewer->horizontalScrollBar()->maximum(), 0);

    // Two hundred lines overflow the 300-pixel height, and a 400-character preformatted line
    // cannot wrap, so both ranges grow.
    viewer->SetHtml(QStringLiteral("line<br>").repeated(200) + QStringLiteral("<pre>") + QString(400, u'w')
                    + QStringLiteral("</pre>"));
    QScrollBar* vertical = viewer->verticalScrollBar();
    EXPECT_GT(vertical->maximum(), 0);
    EXPECT_GT(viewer->horizontalScrollBar()->maximum(), 0);
    // Scroll bar visibility is checked only after pending events have been processed.
    QApplication::processEvents();
    EXPECT_TRUE(vertical->isVisible());

    // A delta of −120 is one wheel notch downward and moves the view to 30. Up then steps back 10
    // pixels, and PageDown advances by the viewport's height.
    QWheelEvent notch(QPointF(50, 50), Client()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Client(), &notch);
    EXPECT_EQ(vertical->value(), 30);
    Key(Qt::Key_Up);
    EXPECT_EQ(vertical->value(), 20);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(vertical->value(), 20 + Client()->height());
}

TEST_F(HtmlViewer, DraggingBelowTheClientScrollsAndExtendsTheSelection)
{
    viewer->SetHtml(QStringLiteral("top words<br>") + QStringLiteral("line<br>").repeated(100)
                    + QStringLiteral("bottom"));
    const HtmlBox* top = TextBox(QStringLiteral("top"));
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, CentreOf(*top));
    // The move lands 40 pixels below the viewport's bottom edge, and the view scrolls by exactly
    // that overshoot, to 40.
    Mouse(QEvent::MouseMove, Qt::NoButton, QPoint(200, Client()->height() + 40));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(200, Client()->height() + 40));
    EXPECT_EQ(viewer->verticalScrollBar()->value(), 40);
    EXPECT_TRUE(top->selected) << "the anchor keeps its place in the document";
}

TEST_F(HtmlViewer, SampleDocumentScreenshot)
{
    // The owner and viewer are enlarged before the document is loaded, so layout uses the larger
    // size.
    owner.resize(520, 380);
    viewer->setGeometry(10, 10, 500, 360);
    viewer->SetHtml(QStringLiteral(
        "<html><head><title>Sample</title></head><body bgcolor=\"#FFFFF0\">"
        "<h2>Quillmark viewer</h2><p>Text in <b>bold</b>, <i>italic</i>, <font color=red>red</font> and a "
        "<a href=\"https://example.org/\">link</a>.</p>"
        "<table border=1 cellpadding=4><tr><td bgcolor=\"#DDEEFF\"><b>Name</b></td><td><b>New name</b></td></tr>"
        "<tr><td>IMG_0001.JPG</td><td>2026-12-13 001.jpg</td></tr></table>"
        "<ul><li>first point</li><li>second point</li></ul><hr><center>centred line</center></body></html>"));
    SaveScreenshot(&owner, QStringLiteral("html_viewer"));
    // The sample contains one anchor, so the document's link count must be above zero.
    EXPECT_GT(viewer->Control().Document().Counts().links, 0);
}

}  // namespace
