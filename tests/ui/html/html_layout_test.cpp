/*
 * Lays out small HTML documents in a 403-pixel client and checks where the boxes land. It covers
 * wrapping, preformatted and justified lines, table column widths, centring, a floating image, and
 * the helpers FitImageSize and ShrinkFixedColumns. LaidOut parses with the shared test font and
 * runs Layout once in its constructor, so each test reads the finished box list and the extent
 * that Layout returned. LineRightEdges groups text boxes into lines for the tests that count lines
 * or compare their right ends.
 */
#include "tests/ui/html/html_test_font.h"
#include "ui/html/html_document.h"
#include "ui/html/html_layout.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A client 403 pixels wide lays out lines up to x 400.
const QRect kClient(0, 0, 403, 300);
constexpr int kRightEdge = 400;

// Owns the document, so the list that Boxes returns stays valid for as long as the LaidOut lives.
struct LaidOut {
    HtmlDocument document;
    QSize extent;

    explicit LaidOut(const QString& html, const QRect& client = kClient)
    {
        document.SetContent(html, kFace, kHeight, 0, QString());
        extent = document.Layout(client);
    }
    const HtmlBoxList& Boxes() const { return document.Boxes(); }
};

// Right edges of the non-blank text boxes, line by line (keyed by y).
std::map<int, int> LineRightEdges(const HtmlBoxList& boxes)
{
    // The key is each box's bottom edge, and each key keeps the largest right edge seen. Blank
    // boxes are skipped so that trailing spaces do not push a line's edge outward.
    std::map<int, int> right;
    for (const auto& box : boxes) {
        if (box->kind == kHtmlText && !box->IsBlank())
            right[box->y + box->height] = std::max(right[box->y + box->height], box->x + box->width);
    }
    return right;
}

TEST(HtmlLayout, WordsWrapAndLongWordsOverflow)
{
    // The text gives five boxes: "short", a blank, the 300-character word, a blank and "tail". The
    // long word takes a line of its own from x 0 and overflows the right edge instead of being
    // broken.
    LaidOut page(QStringLiteral("short ") + QString(300, u'W') + QStringLiteral(" tail"));
    const HtmlBoxList& boxes = page.Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[2]->x, 0);
    EXPECT_GT(boxes[2]->width, kRightEdge);
    EXPECT_GT(boxes[2]->y, boxes[0]->y);
    EXPECT_GT(boxes[4]->y, boxes[2]->y);
    EXPECT_GE(page.extent.width(), boxes[2]->width);
}

TEST(HtmlLayout, PreformattedTextNeverWraps)
{
    LaidOut page(QStringLiteral("<pre>") + QStringLiteral("word ").repeated(200) + QStringLiteral("</pre>"));
    // The parser puts a break before the preformatted cell, so the cell is the second box and its
    // lines are its children.
    const HtmlBox& cell = *page.Boxes()[1];
    ASSERT_EQ(cell.kind, kHtmlCell);
    EXPECT_EQ(LineRightEdges(cell.children).size(), 1u);
}

TEST(HtmlLayout, JustifiedLinesReachTheRightEdgeButTheLastStaysRagged)
{
    LaidOut page(QStringLiteral("<p align=justify>") + QStringLiteral("lorem ipsum dolor ").repeated(30)
                 + QStringLiteral("</p>"));
    const std::map<int, int> edges = LineRightEdges(page.Boxes());
    ASSERT_GT(edges.size(), 2u);
    // The map is ordered by line position, so its last entry is the paragraph's last line.
    auto last = std::prev(edges.end());
    for (auto line = edges.begin(); line != last; ++line)
        EXPECT_EQ(line->second, kRightEdge) << "line at " << line->first;
    EXPECT_LT(last->second, kRightEdge);
}

TEST(HtmlLayout, TableColumnsFillTheDeclaredWidth)
{
    LaidOut page(QStringLiteral("<table width=300><tr><td>aa bb</td><td>") + QStringLiteral("cc dd ").repeated(20)
                 + QStringLiteral("</table>"));
    const HtmlBoxList& boxes = page.Boxes();
    const HtmlBox& frame = *boxes[0];
    const HtmlBox& left = *boxes[1];
    const HtmlBox& right = *boxes[2];
    ASSERT_EQ(left.kind, kHtmlCell);
    ASSERT_EQ(right.kind, kHtmlCell);
    EXPECT_EQ(frame.width, 300);
    // Cells sit 4 pixels in from the frame and 4 apart, so the left width plus the right width
    // plus 12 equals the frame's 300.
    EXPECT_EQ(left.x, frame.x + 4);
    EXPECT_EQ(right.x, left.x + left.width + 4);
    EXPECT_EQ(right.x + right.width + 4, frame.x + frame.width);
    for (const auto& child : right.children)
        EXPECT_GE(child->x, right.x);
    // The 8 leaves 4 pixels above the right cell and 4 below it.
    EXPECT_GE(frame.height, right.height + 8);
}

TEST(HtmlLayout, SpanningCellWidensItsColumns)
{
    LaidOut page(QStringLiteral("<table><tr><td colspan=2>") + QString(60, u'M')
                 + QStringLiteral("<tr><td>a<td>b</table>"));
    const HtmlBoxList& boxes = page.Boxes();
    // The boxes run in this order: the table's first box, the spanning cell, a row break, then
    // cells a and b.
    const HtmlBox& wide = *boxes[1];
    const HtmlBox& a = *boxes[3];
    const HtmlBox& b = *boxes[4];
    ASSERT_EQ(b.kind, kHtmlCell);
    EXPECT_GE(wide.width, wide.children[0]->width + 2 * wide.padding);
    EXPECT_EQ(b.x + b.width, wide.x + wide.width);
    EXPECT_EQ(a.x, wide.x);
    EXPECT_GT(b.y, wide.y);
}

TEST(HtmlLayout, CentredTableMovesWithItsContents)
{
    LaidOut page(QStringLiteral("<table width=100 align=center><tr><td>x</table>"));
    const HtmlBox& frame = *page.Boxes()[0];
    const HtmlBox& cell = *page.Boxes()[1];
    // The free width is 400 - 100 = 300, so the frame starts at 150.
    EXPECT_EQ(frame.x, (kRightEdge - 100) / 2);
    EXPECT_EQ(cell.x, frame.x + 4);
    EXPECT_EQ(cell.children[0]->x, cell.x + cell.padding);
}

TEST(HtmlLayout, LeftFloatingImageLetsLinesFlowBesideItUntilAClearingBreak)
{
    LaidOut page(QStringLiteral("<img src=a.gif width=50 height=100 align=left>beside words<br clear=all>below"));
    const HtmlBoxList& boxes = page.Boxes();
    const HtmlBox* cell = nullptr;
    const HtmlBox* beside = nullptr;
    const HtmlBox* below = nullptr;
    for (const auto& box : boxes) {
        if (box->kind == kHtmlCell)
            cell = box.get();
        else if (box->text == QStringLiteral("beside"))
            beside = box.get();
        else if (box->text == QStringLiteral("below"))
            below = box.get();
    }
    ASSERT_TRUE(cell && beside && below);
    // The cell is the image's 50 pixels plus 8. "beside" starts at the cell's right edge, and the
    // clear=all break moves "below" past the cell's bottom and back to x 0.
    EXPECT_EQ(cell->width, 58);
    EXPECT_EQ(beside->x, cell->x + cell->width);
    EXPECT_LT(beside->y, cell->y + cell->height);
    EXPECT_GE(below->y, cell->y + cell->height);
    EXPECT_EQ(below->x, 0);
}

TEST(HtmlLayout, FitImageSize)
{
    // The image's own size is 40 by 20.
    const HtmlImageEntry image {0, QString(), 40, 20, false};
    const struct {
        int width, height, fittedWidth, fittedHeight;
    } cases[] = {{20, 0, 20, 10}, {0, 10, 20, 10}, {0, 0, 40, 20}, {7, 9, 7, 9}, {1, 0, 1, 20}};
    for (const auto& c : cases) {
        int width = c.width;
        int height = c.height;
        FitImageSize(image, width, height);
        EXPECT_EQ(width, c.fittedWidth);
        EXPECT_EQ(height, c.fittedHeight);
    }
}

TEST(HtmlLayout, ShrinkFixedColumnsTakesFromTheWidestFirst)
{
    std::vector<HtmlTableColumn> columns(3);
    const int widths[] = {50, 80, 12};
    for (size_t i = 0; i < 3; ++i) {
        columns[i].width = widths[i];
        columns[i].fixed = true;
    }
    columns[2].minimum = 5;
    // 30 pixels bring the widest down to 50; the last comes from the first of the two at 50.
    ShrinkFixedColumns(columns, 31);
    EXPECT_EQ(columns[0].width, 49);
    EXPECT_EQ(columns[1].width, 50);
    // This asks for 200 pixels when only 111 are left (49 + 50 + 12). All three columns stop at
    // 10, which is above the third column's minimum of 5.
    ShrinkFixedColumns(columns, 200);
    EXPECT_EQ(columns[0].width, 10);
    EXPECT_EQ(columns[1].width, 10);
    EXPECT_EQ(columns[2].width, 10);
}

TEST(HtmlLayout, DeepAndWideTablesEndQuickly)
{
    // Forty nested tables are left open, then one row holds three thousand 5000-pixel cells. The
    // test checks only that layout finishes with a non-empty extent.
    LaidOut deep(QStringLiteral("<table><tr><td>").repeated(40) + QStringLiteral("core words here"));
    EXPECT_GT(deep.extent.height(), 0);
    LaidOut wide(QStringLiteral("<table width=100000><tr>") + QStringLiteral("<td width=5000>x").repeated(3000)
                 + QStringLiteral("</table>"));
    EXPECT_GT(wide.extent.width(), 0);
}

}  // namespace
