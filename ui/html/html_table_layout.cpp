/*
 * Lays out a run of table cells inside a box layout. OpenTable scans the cells that follow one
 * another in the box list and gives each a row and a column. It then sizes the columns and,
 * outside measuring passes, the rows, and stores the result as the open table. PlaceCell then
 * takes the stored cell records one per call, in scan order, and positions each cell. Column
 * widths come from MeasureCell, which lays a cell's children out in two trial frames and caches a
 * minimum and a natural width on the cell. Extra width and height are added one pixel per column
 * or row per round, so growth spreads evenly.
 */
#include "ui/html/html_document.h"
#include "ui/html/html_layout.h"

#include <algorithm>

namespace {

// Widths and heights beyond any screen; they keep the pixel-by-pixel widening loops short.
constexpr int kLargestSize = 20000;
// Right edge of the second trial layout in MeasureCell; the content extent found there becomes the
// cell's natural width.
constexpr int kNaturalRightEdge = 2000;

// Right edge of the widest child, or 0 for an empty cell; blank children that are not preformatted
// are skipped so blank runs add no width.
int ChildrenRight(const HtmlBox& cell)
{
    int right = 0;
    for (const auto& child : cell.children) {
        if (child->IsBlank() && !child->preformatted)
            continue;
        right = std::max(right, child->x + child->width);
    }
    return right;
}

// Lowest bottom edge among all children, blank ones included, which is the content height from the
// cell's top; 0 when empty.
int ChildrenBottom(const HtmlBox& cell)
{
    int bottom = 0;
    for (const auto& child : cell.children)
        bottom = std::max(bottom, child->y + child->height);
    return bottom;
}

}  // namespace

// Width across span columns starting at column: their widths plus two paddings and one spacing for
// each of the span-1 gaps; columns past the end add nothing. With padding 2, spacing 3 and widths
// 50 and 70, a span of 2 gives 120 + 7 = 127.
int HtmlBoxLayout::SpannedWidth(const HtmlOpenTable& table, int column, int span) const
{
    int width = (span - 1) * (2 * table.padding + table.spacing);
    for (int c = column; c < column + span && c < int(table.columns.size()); ++c)
        width += table.columns[size_t(c)].width;
    return width;
}

void HtmlBoxLayout::MeasureCell(HtmlBox& cell, int& minimum, int& natural)
{
    // A negative cachedRightEdge means the cell is not measured yet; 1 is then written only as a
    // marker, so later calls reuse the cached widths.
    if (cell.cachedRightEdge < 0) {
        // First trial in an empty frame; the widest child's right edge becomes the minimum width.
        HtmlBoxLayout(m_doc, HtmlLayoutFrame {}, cell.children, true).Run();
        cell.cachedMinimum = std::min(ChildrenRight(cell), kLargestSize);
        HtmlBoxLayout(m_doc, HtmlLayoutFrame {0, 0, kNaturalRightEdge, 0}, cell.children, true).Run();
        int left = kLargestSize;
        int right = 0;
        for (size_t i = 0; i < cell.children.size(); ++i) {
            const HtmlBox& child = *cell.children[i];
            // A final line break is left out so it does not stretch the extent. With no child
            // counted, left stays kLargestSize and right 0, and the min below turns that into a
            // natural width of 0.
            if (i + 1 == cell.children.size() && child.kind == kHtmlBreak)
                continue;
            left = std::min(left, child.x);
            right = std::max(right, child.x + child.width);
        }
        cell.cachedNatural = std::min(std::max(0, right - std::min(left, right)), kLargestSize);
        cell.cachedRightEdge = 1;
    }
    minimum = cell.cachedMinimum;
    // When this layout's own frame has no right edge, as in the first trial, a nested cell reports
    // its minimum for both values, so an enclosing table's minimum is built from minimums only.
    natural = m_frame.right == 0 ? minimum : cell.cachedNatural;
}

// Padding, spacing, border, frame colour and the table's declared width and height are all read
// from the first cell.
void HtmlBoxLayout::OpenTable(size_t first)
{
    HtmlOpenTable table;
    const HtmlBox& firstCell = *m_list[first];
    table.padding = firstCell.padding;
    table.spacing = firstCell.spacing;
    table.border = firstCell.border;
    int row = 0;
    int column = 0;
    // covered[c] counts how many more rows, the current one included, column c stays taken by a
    // cell above; each row separator counts every entry down.
    std::vector<int> covered;
    for (size_t i = first; i < m_list.size(); ++i) {
        HtmlBox& box = *m_list[i];
        // A break is a row separator only when a cell follows it; any other box, a break before a
        // non-cell included, ends the scan.
        if (box.kind == kHtmlBreak && IsCell(i + 1)) {
            ++row;
            column = 0;
            for (int& rows : covered)
                rows = std::max(0, rows - 1);
            continue;
        }
        if (box.kind != kHtmlCell)
            break;
        // Skip columns still held by row-spanning cells. Example: row 0 has A (rowSpan 2) in
        // column 0 and B in column 1, so covered is [2,1]; the break makes it [1,0], and the first
        // cell of row 1 lands in column 1.
        while (size_t(column) < covered.size() && covered[size_t(column)] > 0)
            ++column;
        // Spans are clamped to 1..1000 wherever they are read, so every pass agrees on each cell's
        // columns.
        const int span = std::clamp(box.columnSpan, 1, 1000);
        if (covered.size() < size_t(column + span))
            covered.resize(size_t(column + span), 0);
        for (int c = column; c < column + span; ++c)
            covered[size_t(c)] = std::max(covered[size_t(c)], box.rowSpan);
        table.cells.push_back(i);
        table.cellColumn.push_back(column);
        table.cellRow.push_back(row);
        column += span;
    }
    // The column count is the furthest column any span reached; rowHeights and rowFixed get one
    // entry per row seen.
    table.columns.resize(covered.size());
    table.rowHeights.assign(size_t(row + 1), 0);
    table.rowFixed.assign(size_t(row + 1), false);
    SizeColumns(table);
    // Row heights need a layout of every cell at its column width, so measuring passes skip them.
    if (!m_measuring)
        SizeRows(table);

    // Outer width: the left spacing and both borders, then for each column its width, two paddings
    // and the spacing after it.
    table.total = table.spacing + 2 * table.border;
    for (const HtmlTableColumn& c : table.columns)
        table.total += c.width + 2 * table.padding + table.spacing;
    // A break box just before the first cell becomes the table's frame, sized to the whole table
    // with its row heights and drawn on all sides at the border width.
    if (first > 0 && m_list[first - 1]->kind == kHtmlBreak) {
        HtmlBox& frame = *m_list[first - 1];
        frame.x = m_penX;
        frame.y = m_penY;
        frame.width = table.total;
        frame.height = table.spacing + 2 * table.border;
        for (const int height : table.rowHeights)
            frame.height += height + 2 * table.padding + table.spacing;
        frame.frameBits = kFrameAll;
        // A frame colour of -1 on the cell means none was given, and kFrameRaised is used.
        frame.frameColour = firstCell.frameColour == -1 ? kFrameRaised : firstCell.frameColour;
        frame.frameWidth = table.border;
    }
    m_lastTableWidth = table.total;
    m_table = std::move(table);
    m_tableOpen = true;
}

void HtmlBoxLayout::SizeColumns(HtmlOpenTable& table)
{
    // Single-column cells go first, so their columns already have widths before spanning cells
    // spread any shortfall over them.
    for (const bool multi : {false, true}) {
        for (size_t k = 0; k < table.cells.size(); ++k) {
            HtmlBox& cell = *m_list[table.cells[k]];
            const int column = table.cellColumn[k];
            const int span = std::clamp(cell.columnSpan, 1, 1000);
            if ((span > 1) != multi)
                continue;
            int minimum = 0;
            int natural = 0;
            MeasureCell(cell, minimum, natural);
            const int declared = std::clamp(cell.cellWidth, 0, kLargestSize);
            if (!multi) {
                HtmlTableColumn& c = table.columns[size_t(column)];
                c.width = std::max(c.width, minimum);
                c.minimum = std::max(c.minimum, minimum);
                // A declared width makes the column fixed: the widening passes below leave it
                // alone, and only ShrinkFixedColumns narrows it.
                if (declared > 0) {
                    c.width = std::max(c.width, declared);
                    c.natural = c.width;
                    c.fixed = true;
                } else {
                    c.natural = std::max(c.natural, natural);
                }
                continue;
            }
            // A spanning cell needs the larger of its minimum and declared width across its
            // columns; the shortfall is added one pixel per column per round.
            const int need = std::max(minimum, declared);
            bool grew = true;
            while (SpannedWidth(table, column, span) < need && grew) {
                grew = false;
                for (int c = column; c < column + span && SpannedWidth(table, column, span) < need; ++c) {
                    HtmlTableColumn& col = table.columns[size_t(c)];
                    // The first round widens only columns that already have width, so empty
                    // columns stay empty while others can grow.
                    if (col.width != 0 && !col.fixed) {
                        ++col.width;
                        col.natural = std::max(col.natural, col.width);
                        grew = true;
                    }
                }
                if (grew)
                    continue;
                // When none could grow, any unfixed column grows and its minimum rises with it; if
                // every spanned column is fixed, grew stays false and the loop ends with the span
                // still short.
                for (int c = column; c < column + span && SpannedWidth(table, column, span) < need; ++c) {
                    HtmlTableColumn& col = table.columns[size_t(c)];
                    if (!col.fixed) {
                        ++col.width;
                        col.natural = std::max(col.natural, col.width);
                        col.minimum = std::max(col.minimum, col.width);
                        grew = true;
                    }
                }
            }
        }
    }
    // A frame without a right edge gives no target, so the columns keep the widths found above.
    if (m_frame.right == 0)
        return;

    const HtmlBox& firstCell = *m_list[table.cells.front()];
    // Target outer width: a negative tableWidth is a percentage of the frame's right edge (-50
    // with a right edge of 800 gives 400), zero means the whole right edge, and a positive value
    // is pixels; all are capped at kLargestSize.
    int target = firstCell.tableWidth;
    if (target < 0)
        target = -target * m_frame.right / 100;
    else if (target == 0)
        target = m_frame.right;
    target = std::min(target, kLargestSize);
    int total = table.spacing + 2 * table.border;
    for (const HtmlTableColumn& c : table.columns)
        total += c.width + 2 * table.padding + table.spacing;
    bool changed = true;
    // Unfixed columns grow round-robin up to their natural widths; only a table with a declared
    // width then grows them further, so an undeclared table can stay narrower than the frame.
    while (changed && total < target) {
        changed = false;
        for (HtmlTableColumn& c : table.columns) {
            if (!c.fixed && c.width < c.natural && total < target) {
                ++c.width;
                ++total;
                changed = true;
            }
        }
        if (!changed && firstCell.tableWidth != 0) {
            for (HtmlTableColumn& c : table.columns) {
                if (!c.fixed && total < target) {
                    ++c.width;
                    ++total;
                    changed = true;
                }
            }
        }
    }
    // Only fixed columns are narrowed, and never below their floor, so the table can stay wider
    // than the target.
    if (total > target)
        ShrinkFixedColumns(table.columns, total - target);
}

// Takes pixels one at a time from the widest fixed column (the first of equals) that is wider
// than 10 and than its minimum; whole levels are taken at once, so the cost does not grow
// with the number of pixels.
void ShrinkFixedColumns(std::vector<HtmlTableColumn>& columns, int excess)
{
    // A fixed column is never narrowed below 10 pixels or below its minimum.
    const auto floorOf = [](const HtmlTableColumn& c) { return std::max(10, c.minimum); };
    while (excess > 0) {
        int top = -1;
        for (const HtmlTableColumn& c : columns) {
            if (c.fixed && c.width > floorOf(c))
                top = std::max(top, c.width);
        }
        // No fixed column is above its floor, so the rest of the excess is kept.
        if (top < 0)
            return;
        // level is how far the top columns may drop in one step: the highest floor among them, or
        // the next narrower shrinkable column, whichever is higher.
        int level = 0;
        int tied = 0;
        for (const HtmlTableColumn& c : columns) {
            if (!c.fixed || c.width <= floorOf(c))
                continue;
            if (c.width == top) {
                ++tied;
                level = std::max(level, floorOf(c));
            } else {
                level = std::max(level, c.width);
            }
        }
        // Example: fixed widths 100, 100 and 60 with floor 10 and an excess of 90. First step
        // min(40, 45) = 40 gives 60, 60, 60 with 10 left. Next step min(50, 10/3) = 3 gives 57
        // each with 1 left. Then the step is 0.
        const int step = std::min(top - level, excess / tied);
        // Fewer pixels are left than tied columns, so one pixel is taken from each of the first
        // tied columns until the excess is spent.
        if (step == 0) {
            for (HtmlTableColumn& c : columns) {
                if (excess > 0 && c.fixed && c.width == top && c.width > floorOf(c)) {
                    --c.width;
                    c.natural = c.width;
                    --excess;
                }
            }
            continue;
        }
        for (HtmlTableColumn& c : columns) {
            if (c.fixed && c.width == top && c.width > floorOf(c)) {
                c.width -= step;
                c.natural = c.width;
                excess -= step;
            }
        }
    }
}

void HtmlBoxLayout::SizeRows(HtmlOpenTable& table)
{
    std::vector<int> content(table.cells.size(), 0);
    for (size_t k = 0; k < table.cells.size(); ++k) {
        HtmlBox& cell = *m_list[table.cells[k]];
        const int width = SpannedWidth(table, table.cellColumn[k], std::clamp(cell.columnSpan, 1, 1000));
        // Each cell is laid out again at its spanned column width, which is kept in cachedWidth;
        // its content height is the children's lowest bottom edge.
        HtmlBoxLayout(m_doc, HtmlLayoutFrame {0, 0, width, 0}, cell.children, false).Run();
        content[k] = std::min(ChildrenBottom(cell), kLargestSize);
        cell.cachedWidth = width;
        // Only single-row cells set row heights directly; a declared height also marks the row
        // fixed against the table-height stretch below.
        if (cell.rowSpan == 1) {
            const size_t row = size_t(table.cellRow[k]);
            const int declared = std::clamp(cell.cellHeight, 0, kLargestSize);
            table.rowHeights[row] = std::max({table.rowHeights[row], content[k], declared});
            if (declared > 0)
                table.rowFixed[row] = true;
        }
    }
    // Row-spanning cells come next: when the spanned rows plus their gaps (one spacing and two
    // paddings each) are shorter than the content, each spanned row grows one pixel per round.
    // Rows past the table's end are not counted.
    for (size_t k = 0; k < table.cells.size(); ++k) {
        const HtmlBox& cell = *m_list[table.cells[k]];
        if (cell.rowSpan == 1)
            continue;
        const size_t first = size_t(table.cellRow[k]);
        const size_t last = std::min(table.rowHeights.size(), first + size_t(cell.rowSpan));
        int spanned = int(last - first - 1) * (table.spacing + 2 * table.padding);
        for (size_t r = first; r < last; ++r)
            spanned += table.rowHeights[r];
        while (spanned < content[k]) {
            for (size_t r = first; r < last && spanned < content[k]; ++r) {
                ++table.rowHeights[r];
                ++spanned;
            }
        }
    }
    // A declared table height is compared with the sum of row heights alone, without padding,
    // spacing or border; unfixed rows grow round-robin to reach it.
    const int declaredHeight = std::clamp(m_list[table.cells.front()]->tableHeight, 0, kLargestSize);
    int rowsTotal = 0;
    for (const int height : table.rowHeights)
        rowsTotal += height;
    // With every row fixed the loop below could never progress, so it is skipped.
    const bool growable = std::find(table.rowFixed.begin(), table.rowFixed.end(), false) != table.rowFixed.end();
    while (growable && rowsTotal < declaredHeight) {
        for (size_t r = 0; r < table.rowHeights.size() && rowsTotal < declaredHeight; ++r) {
            if (!table.rowFixed[r]) {
                ++table.rowHeights[r];
                ++rowsTotal;
            }
        }
    }
}

// Takes the next stored cell record in scan order; index is that cell's place in the box list.
void HtmlBoxLayout::PlaceCell(size_t index)
{
    HtmlOpenTable& table = m_table;
    const size_t k = table.next++;
    HtmlBox& cell = *m_list[index];
    const int row = table.cellRow[k];
    // Entering a new row moves the pen down by the spacing, plus the border above the first row,
    // and sets the row's start just inside the left border and spacing.
    if (row != table.currentRow) {
        m_penY += table.spacing + (row == 0 ? table.border : 0);
        table.rowStartX = m_penX + table.border + table.spacing;
        table.currentRow = row;
    }
    const int column = table.cellColumn[k];
    const int span = std::clamp(cell.columnSpan, 1, 1000);
    int x = table.rowStartX;
    // x steps over every earlier column with its paddings and spacing, covered ones included, so a
    // cell after a row-spanning one lands in its own column.
    for (int c = 0; c < column; ++c)
        x += table.columns[size_t(c)].width + 2 * table.padding + table.spacing;
    cell.x = x;
    cell.y = m_penY;
    // Example: a span of 2 over widths 50 and 70 with padding 2 and spacing 3 gives 120 + 8 + 3 =
    // 131, the same as two separate cells plus the gap between them.
    cell.width = (span - 1) * table.spacing + 2 * table.padding * span;
    for (int c = column; c < column + span && c < int(table.columns.size()); ++c)
        cell.width += table.columns[size_t(c)].width;
    // Height covers the spanned rows that exist, their paddings and the gaps between them; a
    // rowSpan below 1 counts as 1.
    const size_t lastRow = std::min(table.rowHeights.size(), size_t(row) + size_t(std::max(1, cell.rowSpan)));
    cell.height = int(lastRow - size_t(row) - 1) * (table.spacing + 2 * table.padding) + 2 * table.padding;
    for (size_t r = size_t(row); r < lastRow; ++r)
        cell.height += table.rowHeights[r];
    if (!m_measuring) {
        const int free = cell.height - 2 * table.padding - ChildrenBottom(cell);
        // verticalAlign 1 puts the content at the bottom of the free space and 2 in its middle;
        // any other value keeps it at the top. Content taller than the cell is not shifted up.
        const int down = cell.verticalAlign == 1 ? free : cell.verticalAlign == 2 ? free / 2 : 0;
        ShiftBoxes(cell, x + table.padding, m_penY + table.padding + std::max(0, down));
    }
    m_penX = x + cell.width + table.spacing;
    // After the last cell, the bottom spacing and border are left pending and the table is closed.
    if (table.next == table.cells.size()) {
        m_pendingTableBottom = table.spacing + table.border;
        m_tableOpen = false;
    }
}
