/*
 * Positions one box list inside a frame. Run walks the boxes once, moving a pen along the current
 * line and handing each finished line to EndLine. EndLine sets the line's height, lines up
 * bottoms, applies centring, right alignment or justification, and moves the pen down. A table
 * opens at its first cell and is placed cell by cell. A floating cell narrows the frame after its
 * second closing break, until the pen passes its bottom. HtmlDocument::Layout clears the cached
 * measurements, runs one layout over the document's boxes, reports where child controls went, and
 * returns the extent of the non-blank boxes.
 */
#include "ui/html/html_layout.h"

#include "ui/html/html_document.h"

#include <algorithm>

// Only the children move, recursively. EndLine moves the cell itself before calling this, so
// moving it here too would apply the offset twice.
void ShiftBoxes(HtmlBox& box, int dx, int dy)
{
    for (auto& child : box.children) {
        child->x += dx;
        child->y += dy;
        ShiftBoxes(*child, dx, dy);
    }
}

// A zero side is derived from the picture so that its proportions hold. For a natural 200 by 100
// picture, a width of 50 gives a height of 50*100/200 = 25. If the natural side is zero or the
// result rounds to 0, the natural side is used. Both sides zero take the natural size; both sides
// given are kept.
void FitImageSize(const HtmlImageEntry& image, int& width, int& height)
{
    const int w = image.width;
    const int h = image.height;
    if (width != 0 && height == 0) {
        height = w != 0 && width * h / w != 0 ? width * h / w : h;
    } else if (width == 0 && height != 0) {
        width = h != 0 && w * height / h != 0 ? w * height / h : w;
    } else if (width == 0 && height == 0) {
        width = w;
        height = h;
    }
}

// A break never joins, so each break starts a new line. A blank always joins, so a line never
// wraps on a space. Other boxes join while their right edge stays within the frame; cells and
// preformatted text join even past it, so they are never wrapped.
bool HtmlBoxLayout::Joins(const HtmlBox& box) const
{
    if (box.kind == kHtmlBreak)
        return false;
    if (box.IsBlank() || m_penX + box.width <= m_frame.right)
        return true;
    return box.kind == kHtmlCell || box.preformatted;
}

void HtmlBoxLayout::Run()
{
    m_penX = m_frame.left;
    m_penY = m_frame.top;
    size_t lineStart = 0;
    // The extra step after the last box closes the final line and gives back the room of every
    // float, without moving the pen below them.
    for (size_t i = 0; i <= m_list.size(); ++i) {
        if (i == m_list.size()) {
            EndLine(lineStart, i, false);
            EndFloats(true, false);
            break;
        }
        HtmlBox& box = *m_list[i];
        if (box.kind == kHtmlImage) {
            if (m_doc.m_progress)
                m_doc.m_progress->OnProgress(1, box.image, int(m_doc.m_images.size()));
            // An image index outside the document's list leaves the box's size as it was.
            if (box.image >= 0 && size_t(box.image) < m_doc.m_images.size())
                FitImageSize(m_doc.m_images[size_t(box.image)], box.width, box.height);
        }
        if (box.kind == kHtmlBreak && box.width != 0)
            box.width = 1;
        // The first cell met while no table is open opens the table that starts at this index.
        if (box.kind == kHtmlCell && !m_tableOpen)
            OpenTable(i);

        if (!Joins(box)) {
            // A break with height that does not lead into a cell spans the whole frame. A break
            // passes wrapped as false, so only lines ended by wrapping are justified. The box that
            // failed to join opens the next line, so a break heads the line after it and its align
            // decides that line's alignment.
            if (box.kind == kHtmlBreak && box.height != 0 && !IsCell(i + 1))
                box.width = m_frame.right - m_frame.left;
            EndLine(lineStart, i, box.kind != kHtmlBreak);
            lineStart = i;
        }
        // A floating cell takes effect only at the second break after it, so the row it sits in is
        // finished before the frame narrows.
        if (box.kind == kHtmlBreak && m_floatCell && --m_floatBreaksLeft == 0) {
            StartFloat(*m_floatCell);
            m_floatCell = nullptr;
        }
        if (box.kind == kHtmlCell && m_tableOpen) {
            PlaceCell(i);
            // If PlaceCell left the table closed, this was its last cell, and only then is a float
            // side honoured.
            if (box.floatSide >= 0 && !m_tableOpen) {
                m_floatCell = &box;
                m_floatBreaksLeft = 2;
            }
        } else if (box.kind != kHtmlBreak) {
            box.x = m_penX;
            box.y = m_penY;
            m_penX += box.width;
        }
    }
}

void HtmlBoxLayout::EndLine(size_t start, size_t end, bool wrapped)
{
    int lineHeight = 0;
    int lineWidth = 0;
    for (size_t i = start; i < end; ++i) {
        const HtmlBox& box = *m_list[i];
        // Height counts text, images and cells spanning one row. A cell spanning more rows claims
        // only its two paddings, so it does not stretch this line.
        if (box.kind == kHtmlText || box.kind == kHtmlImage || (box.kind == kHtmlCell && box.rowSpan == 1))
            lineHeight = std::max(lineHeight, box.height);
        else if (box.kind == kHtmlCell)
            lineHeight = std::max(lineHeight, 2 * box.padding);
        // The width sums only boxes that are not left-aligned, and leaves out a blank at the very
        // end of the line.
        if (box.align != kAlignLeft && !(i + 1 == end && box.IsBlank()))
            lineWidth += box.width;
    }
    // A line that ends in a cell is a table row, so the table's width stands in for the sum.
    if (end > start && IsCell(end - 1))
        lineWidth = m_lastTableWidth;

    int offset = 0;
    if (end > start && m_frame.right > 0) {
        const int align = m_list[start]->align;
        if (align == kAlignCentre)
            offset = std::max(0, (m_frame.right - lineWidth - m_frame.left) / 2);
        else if (align == kAlignRight)
            offset = std::max(0, m_frame.right - lineWidth - m_frame.left);
    }
    const bool cellFollows = IsCell(end);
    for (size_t i = start; i < end; ++i) {
        HtmlBox& box = *m_list[i];
        const bool breakBeforeCell = box.kind == kHtmlBreak && IsCell(i + 1);
        // Bottoms are lined up: a 12 high word on a 20 high line moves down 8. Cells, breaks that
        // precede cells, and every box of a line followed by a cell keep their y.
        if (!cellFollows && box.kind != kHtmlCell && !breakBeforeCell)
            box.y += lineHeight - box.height;
        // Boxes as wide as the frame and plain breaks keep their x. A cell's content moves
        // together with the cell.
        if (offset != 0 && box.width < m_frame.right && (box.kind != kHtmlBreak || breakBeforeCell)) {
            box.x += offset;
            if (box.kind == kHtmlCell)
                ShiftBoxes(box, offset, 0);
        }
    }
    // Only wrapped lines with more than two boxes, and with more than two boxes still following,
    // are justified.
    if (wrapped && end - start > 2 && m_list.size() - end > 2 && m_list[start]->align == kAlignJustify)
        Justify(start, end, lineWidth);

    // The break that ends this line is placed at the line's bottom at x 0, raised by half the
    // height of any text that follows it.
    if (end < m_list.size() && m_list[end]->kind == kHtmlBreak) {
        HtmlBox& lineBreak = *m_list[end];
        lineBreak.x = 0;
        lineBreak.y = m_penY + lineHeight;
        if (end + 1 < m_list.size() && m_list[end + 1]->kind == kHtmlText)
            lineBreak.y -= m_list[end + 1]->height / 2;
    }
    // Height left pending by a table is added once here and then cleared.
    m_penY += lineHeight + m_pendingTableBottom;
    m_pendingTableBottom = 0;
    // A break carrying clear releases every float and drops the pen below the lowest one.
    // Otherwise only floats the pen has already passed are released.
    const bool clearing = end < m_list.size() && m_list[end]->kind == kHtmlBreak && m_list[end]->clear;
    EndFloats(clearing, clearing);
    m_penX = m_frame.left;
}

// The float's line is over: the following lines start beside it, from the top of its line.
void HtmlBoxLayout::StartFloat(const HtmlBox& cell)
{
    // A float on side 0 moves the left edge in. Any other side pulls the right edge in, never past
    // the left edge.
    m_penY = cell.y;
    if (cell.floatSide == 0)
        m_frame.left += cell.width;
    else
        m_frame.right = std::max(m_frame.left, m_frame.right - cell.width);
    m_floats.push_back({cell.floatSide, cell.width, cell.y + cell.height});
    m_penX = m_frame.left;
}

// Gives back the room of floats the pen has passed, or of all of them; a clearing break
// also drops the pen below them.
void HtmlBoxLayout::EndFloats(bool all, bool dropBelow)
{
    // The loop walks backwards so that erasing an entry does not shift entries still to be
    // visited.
    for (size_t i = m_floats.size(); i-- > 0;) {
        const Float& f = m_floats[i];
        if (!all && f.bottom > m_penY)
            continue;
        if (f.side == 0)
            m_frame.left -= f.width;
        else
            m_frame.right += f.width;
        if (dropBelow)
            m_penY = std::max(m_penY, f.bottom);
        m_floats.erase(m_floats.begin() + std::ptrdiff_t(i));
    }
}

void HtmlBoxLayout::Justify(size_t start, size_t end, int lineWidth)
{
    const int target = m_frame.right - m_frame.left;
    bool moved = true;
    // Each pass widens the line by one pixel per non-blank box, and each box pushes every box
    // after it along; the first two boxes never move. Going from 590 to 600 with four such boxes
    // takes passes of 4, 4 and 2. With none, the loop stops after one pass.
    while (lineWidth < target && moved) {
        moved = false;
        for (size_t i = start + 2; i < end && lineWidth < target; ++i) {
            if (m_list[i]->IsBlank())
                continue;
            for (size_t j = i; j < end; ++j)
                m_list[j]->x += 1;
            ++lineWidth;
            moved = true;
        }
    }
}

QSize HtmlDocument::Layout(const QRect& client)
{
    // Cached measurements are reset to -1 so that widths from an earlier client size are not
    // reused.
    ClearMeasureCaches(m_boxes);
    // The right edge sits 2 pixels inside the client and never goes below 0.
    const HtmlLayoutFrame frame {client.left(), client.top(), std::max(0, client.right() - 2), client.bottom()};
    HtmlBoxLayout(*this, frame, m_boxes, false).Run();
    int right = 0;
    int bottom = 0;
    for (const auto& box : m_boxes) {
        // Blanks are skipped so that a trailing space does not widen the extent.
        if (box->IsBlank())
            continue;
        right = std::max(right, box->x + box->width);
        bottom = std::max(bottom, box->y + box->height);
    }
    // Controls are moved only after every box has its final place. A childControl of 0 is not
    // reported.
    PlaceChildControls(m_boxes);
    return QSize(right, bottom);
}

void HtmlDocument::ClearMeasureCaches(HtmlBoxList& boxes)
{
    for (auto& box : boxes) {
        box->cachedWidth = box->cachedMinimum = box->cachedNatural = box->cachedRightEdge = -1;
        ClearMeasureCaches(box->children);
    }
}

void HtmlDocument::PlaceChildControls(const HtmlBoxList& boxes)
{
    for (const auto& box : boxes) {
        if (box->childControl != 0 && m_progress)
            m_progress->OnMoveControl(box->childControl, box->x, box->y);
        PlaceChildControls(box->children);
    }
}
