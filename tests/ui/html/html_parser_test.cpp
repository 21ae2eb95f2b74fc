/*
 * Parses HTML strings into HtmlDocument box lists and checks the results. It covers the box
 * sequence, font heights, text attributes, links, table cell fields, the host callbacks for title,
 * progress and forms, and limits on nesting and unfinished markup. Shape turns a box list into a
 * short string, so each small case in Shapes fits on one line. RecordingHost stands in for the
 * document's host and logs each callback, and the values it returns show up again in later
 * callbacks and boxes. A second SetContent replaces what the document held before.
 */
#include "tests/ui/html/html_test_font.h"
#include "ui/html/html_document.h"
#include "ui/html/html_text_measure.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <climits>

namespace {

struct RecordingHost : CHTMLProgress {
    void OnTitle(const QString& title) override { titles.append(title); }
    // Only loading progress (kind 0) is kept, and only its latest report.
    void OnProgress(int kind, int position, int length) override
    {
        if (kind == 0)
            lastProgress = {position, length};
    }
    // The 7 returned here is the form id handed on to OnCreateButton, which is why the test sees
    // "Send@7".
    int OnFormStart(const QString& action, const QString& method) override
    {
        forms.append(action + u' ' + method);
        return 7;
    }
    // The 42 returned here becomes the button box's childControl.
    std::intptr_t OnCreateButton(int, int, const QString& text, const QString&, int form) override
    {
        buttons.append(text + u'@' + QString::number(form));
        return 42;
    }

    QStringList titles;
    QStringList forms;
    QStringList buttons;
    std::pair<int, int> lastProgress {-1, -1};
};

// The boxes of a list in a short form: words as they are, "_" for a blank, "|" for a break,
// "[...]" for a cell with its children, "#" for an image.
QString Shape(const HtmlBoxList& boxes)
{
    // Cells print their children inside brackets, so nesting shows as nested brackets. Blank boxes
    // become "_", and other text is wrapped in angle brackets so spaces inside a box stay visible.
    QString out;
    for (const auto& box : boxes) {
        switch (box->kind) {
        case kHtmlText:
            out += box->IsBlank() ? QStringLiteral("_") : u'<' + box->text + u'>';
            break;
        case kHtmlImage:
            out += u'#';
            break;
        case kHtmlBreak:
            out += u'|';
            break;
        case kHtmlCell:
            out += u'[' + Shape(box->children) + u']';
            break;
        }
    }
    return out;
}

QString ShapeOf(const QString& html, const QString& base = QString())
{
    HtmlDocument document;
    document.SetContent(html, kFace, kHeight, 0, base);
    return Shape(document.Boxes());
}

TEST(HtmlParser, Shapes)
{
    // Whitespace runs fold into one blank, and script, style and comments vanish. A zero-height
    // image gives no box, while a left-aligned image is wrapped in a cell set off by breaks. Each
    // list item gets a marker cell before its own cell. Each table row ends with a break, and the
    // table ends with one more.
    const struct {
        const char* html;
        const char* shape;
    } cases[] = {
        {"a  b\n c", "<a>_<b>_<c>"},
        {"<p>x", "|<x>"},
        {"x<p>y", "<x>_|_|<y>"},
        {"x<br>y", "<x>_|<y>"},
        {"<span class=q>kept</span> text", "<kept>_<text>"},
        {"<script>bad()</script><!-- note -->ok<style>p{}</style>", "<ok>"},
        {"a &amp; b&#33;", "<a>_<&>_<b!>"},
        {"<img src=a.gif height=0>x", "<x>"},
        {"<img src=a.gif width=10 height=5>", "#"},
        {"<img src=a.gif width=10 height=5 align=left>t", "|[#]||<t>"},
        {"x<hr>y", "<x>_|_|<y>"},
        {"<pre>a  b</pre>c", "|[<a>__<b>]|<c>"},
        {"<blockquote>q</blockquote>", "|[<q>]|"},
        {"<ul><li>one<li>two</ul>", "|[<l>_][<one>]|[<l>_][<two>]|"},
        {"<ol><li>one</ol>", "|[<1.>____][<one>]|"},
        {"<table><tr><td>a<td>b<tr><td>c</table>", "|[<a>][<b>]|[<c>]||"},
        {"<div align=right>r</div>x", "|<r>|<x>"},
        {"<div align=left>same</div>", "|<same>_|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShapeOf(QString::fromLatin1(c.html)), QString::fromLatin1(c.shape)) << c.html;
}

TEST(HtmlParser, PlainTextKeepsLinesAndTabStops)
{
    HtmlDocument document;
    // With this base name the content is read as plain text: "\r\n" ends the line, and the tab
    // becomes a text box of spaces rather than a blank.
    document.SetContent(QStringLiteral("ab\tc\r\nd"), kFace, kHeight, 0, QStringLiteral("/docs/READ.TXT"));
    EXPECT_EQ(Shape(document.Boxes()), QStringLiteral("<ab><   ><c>_|<d>"));
    const HtmlBox& cellText = *document.Boxes()[0];
    EXPECT_EQ(cellText.face, QStringLiteral("Courier New"));
    EXPECT_TRUE(cellText.preformatted);
}

TEST(HtmlParser, FontSizes)
{
    // Nested size tags grow or shrink the height step by step, up to a bound a font can be drawn at.
    const QString bigs = QStringLiteral("<big>").repeated(80);
    const struct {
        QString html;
        int height;
    } cases[] = {{"<font size=+2>x", kHeight + 2},
                 {"<font size=3>x", 20},
                 {"<font size=0>x", kHeight},
                 {"<font size=-1>x", kHeight - 1},
                 {"<font size=3>y</font>x", kHeight},
                 {"<font size=999999999>x", 1000},
                 {"<font size=+999999999>x", 1000},
                 {"<big><big>x", kHeight + kHeight / 3 + (kHeight + kHeight / 3) / 3},
                 {bigs + u'x', -1000},
                 {QStringLiteral("<small>").repeated(80) + u'x', -2},
                 {bigs + QStringLiteral("</big>x"), kHeight}};
    for (const auto& c : cases) {
        HtmlDocument document;
        document.SetContent(c.html, kFace, kHeight, 0, QString());
        EXPECT_EQ(document.Boxes().back()->fontHeight, c.height) << c.html.left(40).toStdString();
    }
    // A height from the caller far out of range is held as well, and measured without overflow.
    HtmlDocument document;
    document.SetContent(QStringLiteral("<big>x"), kFace, INT_MAX, 0, QString());
    EXPECT_EQ(document.Boxes().back()->fontHeight, 1000);
    EXPECT_GT(MeasureHtmlText(kFace, INT_MAX, false, false, QStringLiteral("x")).height(), 0);
    EXPECT_GT(MeasureHtmlText(kFace, INT_MIN, false, false, QStringLiteral("x")).height(), 0);
}

TEST(HtmlParser, TextStateReachesTheBoxes)
{
    HtmlDocument document;
    document.SetContent(QStringLiteral("<b><i>bi</i></b> <a href=\"x.htm\">link</a> <u>u</u> <strike>s</strike> "
                                       "<font face=\"Serif, Sans\" color=red>f</font> <a href=x.htm>again</a>"),
                        kFace, kHeight, 0x123456, QStringLiteral("http://h/dir/p.htm"));
    const HtmlBoxList& boxes = document.Boxes();
    // Eleven boxes: six words and the five blanks between them.
    ASSERT_EQ(boxes.size(), 11u);
    EXPECT_TRUE(boxes[0]->bold && boxes[0]->italic);
    EXPECT_EQ(boxes[2]->link, 0);
    // Colours are COLORREF values with red in the low byte, so 0xFF0000 is blue and "red" gives
    // 0x0000FF. The link colour replaces the default 0x123456 passed to SetContent.
    EXPECT_EQ(boxes[2]->textColour, 0xFF0000);
    EXPECT_EQ(boxes[2]->frameBits, kFrameBottom);
    EXPECT_EQ(boxes[4]->frameBits, kFrameBottom);
    EXPECT_EQ(boxes[6]->frameBits, kFrameStrike);
    // Only the first name in the face list is kept.
    EXPECT_EQ(boxes[8]->face, QStringLiteral("Serif"));
    EXPECT_EQ(boxes[8]->textColour, 0x0000FF);
    // Both anchors resolve to the same address against the base's directory, so they share link
    // index 0 and the link list holds that address once.
    EXPECT_EQ(boxes[10]->link, 0);
    EXPECT_EQ(document.Links().Count(), 1);
    EXPECT_EQ(document.Links().Element(0), QStringLiteral("http://h/dir/x.htm"));
}

TEST(HtmlParser, CellWidthPercentages)
{
    const struct {
        const char* html;
        int width;
    } cases[] = {{"<table width=400><tr><td width=50%>a</table>", 200},
                 {"<table width=80%><tr><td width=50%>a</table>", 0},
                 {"<table><tr><td width=120>a</table>", 120}};
    for (const auto& c : cases) {
        HtmlDocument document;
        document.SetContent(QString::fromLatin1(c.html), kFace, kHeight, 0, QString());
        ASSERT_GE(document.Boxes().size(), 2u) << c.html;
        EXPECT_EQ(document.Boxes()[1]->cellWidth, c.width) << c.html;
    }
}

TEST(HtmlParser, TableCellsCarryTheirPlace)
{
    HtmlDocument document;
    document.SetContent(QStringLiteral("<table border=1 cellpadding=3 bgcolor=#00ff00><tr bgcolor=blue>"
                                       "<td colspan=2>a<td>b<tr><th rowspan=9999>h</table>"),
                        kFace, kHeight, 0, QString());
    const HtmlBoxList& boxes = document.Boxes();
    // The first box is the table's own box, which Shape shows as a break. After it come a, b, the
    // row break and h.
    ASSERT_EQ(Shape(boxes), QStringLiteral("|[<a>][<b>]|[<h>]||"));
    // The table's bgcolor sits on that first box; the second row's header cell gets kNoBackground
    // rather than the table colour.
    EXPECT_EQ(boxes[0]->backColour, 0x00FF00);
    const HtmlBox& first = *boxes[1];
    EXPECT_EQ(first.columnSpan, 2);
    // With border=1, cellpadding=3 reads as a padding of 4 and every frame edge is set. The row's
    // bgcolor "blue" reaches its cells as 0xFF0000.
    EXPECT_EQ(first.padding, 4);
    EXPECT_EQ(first.frameBits, kFrameAll);
    EXPECT_EQ(first.backColour, 0xFF0000);
    // The cell after a two-column span starts at column 2.
    EXPECT_EQ(boxes[2]->column, 2);
    const HtmlBox& header = *boxes[4];
    EXPECT_EQ(header.row, 1);
    // rowspan=9999 is held to 1000. The th cell's text gets height kHeight + 4 and is centred.
    EXPECT_EQ(header.rowSpan, 1000);
    EXPECT_EQ(header.backColour, kNoBackground);
    EXPECT_EQ(header.children[0]->fontHeight, kHeight + 4);
    EXPECT_EQ(header.children[0]->align, kAlignCentre);
}

TEST(HtmlParser, HeadTitleBodyAndForms)
{
    RecordingHost host;
    HtmlDocument document(&host);
    document.SetContent(QStringLiteral("<title> A &amp; B  </title><body bgcolor=black>"
                                       "<form action=go.cgi><input type=submit value=Send></form>"),
                        kFace, kHeight, 0, QStringLiteral("http://h/p.htm"));
    // The title is entity-decoded and trimmed, and bgcolor black sets PageColour to 0.
    EXPECT_EQ(host.titles, QStringList {QStringLiteral("A & B")});
    EXPECT_EQ(document.PageColour(), 0);
    // The action resolves against the base, and the method defaults to get.
    EXPECT_EQ(host.forms, QStringList {QStringLiteral("http://h/go.cgi get")});
    EXPECT_EQ(host.buttons, QStringList {QStringLiteral("Send@7")});
    // The button is the only box, and it holds the handle that OnCreateButton returned.
    ASSERT_EQ(document.Boxes().size(), 1u);
    EXPECT_EQ(document.Boxes()[0]->childControl, 42);
    EXPECT_FALSE(document.IsBusy());
    // Loading ends with the last progress report at its full length.
    EXPECT_EQ(host.lastProgress.first, host.lastProgress.second);

    // Setting content again replaces the boxes and puts the page colour back to 0xFFFFFF.
    document.SetContent(QStringLiteral("x"), kFace, kHeight, 0, QString());
    EXPECT_EQ(document.PageColour(), 0xFFFFFF);
    EXPECT_EQ(document.Counts().boxes, 1);
}

TEST(HtmlParser, HostileNestingEndsQuickly)
{
    // Each piece opens blocks without closing them. Even repeated 20000 times, the deepest level
    // stays within kHtmlMaxDepth and boxes are still made.
    const QStringList pieces = {QStringLiteral("<div align=center>"),
                                QStringLiteral("<div align=right><div align=center>"),
                                QStringLiteral("<center><div align=left>"),
                                QStringLiteral("<ol><li><ul><li>"),
                                QStringLiteral("<table><tr><td>"),
                                QStringLiteral("<ul><li>"),
                                QStringLiteral("<pre>"),
                                QStringLiteral("<blockquote>"),
                                QStringLiteral("<p align=right>")};
    for (const QString& piece : pieces) {
        HtmlDocument document;
        document.SetContent(piece.repeated(20000) + QStringLiteral("end"), kFace, kHeight, 0, QString());
        EXPECT_LE(document.Counts().deepestLevel, kHtmlMaxDepth) << piece.toStdString();
        EXPECT_GT(document.Counts().boxes, 0);
    }
}

TEST(HtmlParser, UnclosedAndBrokenTagsRunToTheEnd)
{
    // Each input stops partway through a tag, comment, entity or element, and parsing must still
    // finish with IsBusy false.
    for (const char* html : {"<a href=\"x", "<table", "<td>x", "<select><option>a", "<textarea>t", "<", "<b",
                             "<!-- open", "<title>t", "<script>", "&#", "<input type=text size=99999999>"}) {
        HtmlDocument document;
        document.SetContent(QString::fromLatin1(html), kFace, kHeight, 0, QString());
        EXPECT_FALSE(document.IsBusy()) << html;
    }
}

}  // namespace
