/*
 * Draws laid-out boxes and handles selection, copying and link hit-testing on them. Paint fills
 * the page colour, then walks the box tree drawing each visible box's background or selection
 * colour, then its text, then its frame on top. Cells are always descended into, even when their
 * own rectangle is out of view. MarkSelection flags text and break boxes against a rectangle in
 * document coordinates, and CollectSelectedText gathers the flagged ones into lines. HitTestLink
 * finds the innermost linked box under a point and reports it as a hover or a click.
 */
#include "ui/html/html_document.h"

#include "app/core/clipboard_text.h"
#include "ui/colour_ref.h"
#include "ui/html/html_text_measure.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qint32 kSelectionBack = 0x800000;  // navy
constexpr qint32 kSelectionText = 0xFFFFFF;
constexpr qint32 kShadow = 0x808080;
constexpr qint32 kLight = 0xFFFFFF;

// Left and top edges take the shadow of a sunken frame, right and bottom its light.
QColor FrameColour(qint32 colour, bool leftOrTop)
{
    if (colour == kFrameSunken)
        return ToQColor(COLORREF(leftOrTop ? kShadow : kLight));
    if (colour == kFrameRaised)
        return ToQColor(COLORREF(leftOrTop ? kLight : kShadow));
    return ToQColor(COLORREF(colour));
}

void PaintText(QPainter& painter, const HtmlBox& box, const QRect& place)
{
    QFont font = HtmlBoxFont(box.face, box.fontHeight, box.bold, box.italic);
    // The font underlines only when the bottom bit is the sole frame bit. PaintFrame skips text
    // whose only bit is the bottom or the strike, so the font draws those lines instead of the
    // frame code.
    font.setUnderline(box.frameBits == kFrameBottom);
    font.setStrikeOut((box.frameBits & kFrameStrike) != 0);
    QString text = box.text;
    // List bullets are letters of a symbol face that desktops here lack: draw what they stand for.
    if (box.face.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0) {
        text.replace(u'l', u'\u25CF');
        text.replace(u'm', u'\u25CB');
    }
    painter.setFont(font);
    painter.setPen(ToQColor(COLORREF(box.selected ? kSelectionText : box.textColour)));
    // The text is pushed inward when the left or top frame bit is set. drawText takes a baseline,
    // so the ascent is added to the top.
    const int x = place.left() + (box.frameBits & kFrameLeft) * box.frameWidth;
    const int y = place.top() + (box.frameBits & kFrameTop) * box.frameWidth;
    painter.drawText(x, y + QFontMetrics(font).ascent(), text);
}

void PaintFrame(QPainter& painter, const HtmlBox& box, const QRect& place)
{
    if (box.frameBits == 0)
        return;
    if (box.kind == kHtmlText && (box.frameBits == kFrameBottom || box.frameBits == kFrameStrike))
        return;
    const int left = place.left();
    const int top = place.top();
    // right and bottom are the last pixels inside the box, not one past it.
    const int right = left + place.width() - 1;
    const int bottom = top + place.height() - 1;
    // A frame wider than half the box would only paint over itself.
    const int lines = std::min(box.frameWidth, std::max(place.width(), place.height()) / 2 + 1);
    // Each pass draws a one-pixel ring one pixel further in. A frame width of 6 on a 6 by 4 box is
    // cut to min(6, 6/2+1) = 4 passes.
    for (int i = 0; i < lines; ++i) {
        if (box.frameBits & kFrameLeft) {
            painter.setPen(FrameColour(box.frameColour, true));
            painter.drawLine(left + i, top + i, left + i, bottom - i);
        }
        if (box.frameBits & kFrameTop) {
            painter.setPen(FrameColour(box.frameColour, true));
            painter.drawLine(left + i, top + i, right - i, top + i);
        }
        if (box.frameBits & kFrameRight) {
            painter.setPen(FrameColour(box.frameColour, false));
            painter.drawLine(right - i, top + i, right - i, bottom - i);
        }
        if (box.frameBits & kFrameBottom) {
            painter.setPen(FrameColour(box.frameColour, false));
            painter.drawLine(left + i, bottom - i, right - i, bottom - i);
        }
        if (box.frameBits & kFrameStrike) {
            painter.setPen(FrameColour(box.frameColour, false));
            // The strike line sits about mid-height, grows downward one pixel per pass, and always
            // spans the full width.
            const int middle = bottom - (bottom - top) / 2 - 1 + i;
            painter.drawLine(left, middle, right, middle);
        }
    }
}

void PaintBoxes(QPainter& painter, const HtmlBoxList& boxes, const QRect& clip, int scrollX, int scrollY)
{
    for (const auto& owned : boxes) {
        const HtmlBox& box = *owned;
        // Boxes whose childControl differs from -1 are not painted here.
        if (box.childControl != -1)
            continue;
        // Document coordinates become view coordinates by subtracting the scroll.
        const QRect place(box.x - scrollX, box.y - scrollY, box.width, box.height);
        const bool visible = !place.isEmpty() && place.intersects(clip);
        // The selection colour replaces the box's own background.
        if (visible && box.selected)
            painter.fillRect(place, ToQColor(COLORREF(kSelectionBack)));
        else if (visible && box.backColour != kNoBackground)
            painter.fillRect(place, ToQColor(COLORREF(box.backColour)));
        // A cell's children can stand outside its rectangle (floats, overflowing words).
        if (box.kind == kHtmlCell)
            PaintBoxes(painter, box.children, clip, scrollX, scrollY);
        // Pictures are not loaded: an image keeps its place in the page and shows its frame only.
        else if (visible && box.kind == kHtmlText && !box.text.isEmpty())
            PaintText(painter, box, place);
        // The frame is painted last so that it lies over the background and the text.
        if (visible)
            PaintFrame(painter, box, place);
    }
}

// Selection follows text flow. With the rect (100,50)-(300,200), a box at (10,100) sized 50 by 20
// is taken: its top 100 lies within the span and 10 < 300, although it is left of the rect. A box
// at x 400 whose bottom is 60 is taken too, because it starts right of 100. Otherwise the box
// needs plain overlap, and touching edges count.
bool Selects(const HtmlBox& box, const QRect& r)
{
    const int left = box.x;
    const int top = box.y;
    const int right = box.x + box.width;
    const int bottom = box.y + box.height;
    if (top > r.top() && top <= r.bottom() && left < r.right())
        return true;
    if (bottom > r.top() && bottom <= r.bottom() && r.left() < left)
        return true;
    return left <= r.right() && r.left() <= right && top <= r.bottom() && r.top() <= bottom;
}

void MarkBoxes(HtmlBoxList& boxes, const QRect& rect)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        HtmlBox& box = *boxes[i];
        // Only text boxes and breaks that do not precede a cell get their flag set. Other boxes
        // keep theirs, so a break before a cell adds no newline when copying.
        const bool breakBeforeCell = box.kind == kHtmlBreak && i + 1 < boxes.size() && boxes[i + 1]->kind == kHtmlCell;
        if (box.kind == kHtmlText || (box.kind == kHtmlBreak && !breakBeforeCell))
            box.selected = Selects(box, rect);
        MarkBoxes(box.children, rect);
    }
}

void CollectText(const HtmlBoxList& boxes, QString& out)
{
    for (const auto& box : boxes) {
        if (box->selected && box->kind == kHtmlText)
            out += box->text;
        else if (box->selected && box->kind == kHtmlBreak) {
            // The blank that ended the line does not belong to the copied text.
            while (out.endsWith(u' '))
                out.chop(1);
            out += u'\n';
        }
        // Any child list that added text is followed by a space, which keeps the contents of
        // neighbouring cells apart.
        if (!box->children.empty()) {
            const qsizetype before = out.size();
            CollectText(box->children, out);
            if (out.size() > before)
                out += u' ';
        }
    }
}

const HtmlBox* FindLinkBox(const HtmlBoxList& boxes, int x, int y)
{
    // Children are searched before their parent, so a link inside a cell wins over the cell. The
    // first match in list order is returned.
    for (const auto& box : boxes) {
        if (const HtmlBox* inner = FindLinkBox(box->children, x, y))
            return inner;
        if (box->link >= 0 && QRect(box->x, box->y, box->width, box->height).contains(x, y))
            return box.get();
    }
    return nullptr;
}

}  // namespace

void HtmlDocument::Paint(QPainter& painter, const QRect& clip, int scrollX, int scrollY) const
{
    // A page colour of -1 leaves the clip unfilled.
    if (m_pageColour != -1)
        painter.fillRect(clip, ToQColor(COLORREF(m_pageColour)));
    // save and restore give the caller back its clip and background mode. Transparent mode keeps
    // text from painting an opaque block behind the glyphs.
    painter.save();
    painter.setClipRect(clip);
    painter.setBackgroundMode(Qt::TransparentMode);
    PaintBoxes(painter, m_boxes, clip, scrollX, scrollY);
    painter.restore();
}

int HtmlDocument::HitTestLink(int x, int y, bool click)
{
    const HtmlBox* box = FindLinkBox(m_boxes, x, y);
    // The hover index falls back to -1 when no link is under the point. Callbacks fire only when a
    // link is found.
    m_hoverLink = box ? box->link : -1;
    if (box && m_progress) {
        const QString target = m_links.Element(box->link);
        if (click)
            m_progress->OnLinkClick(target);
        else
            m_progress->OnLinkHover(true, target);
    }
    return m_hoverLink;
}

void HtmlDocument::MarkSelection(const QRect& rect)
{
    MarkBoxes(m_boxes, rect);
}

QString HtmlDocument::CollectSelectedText() const
{
    QString text;
    CollectText(m_boxes, text);
    return text;
}

bool HtmlDocument::CopySelection() const
{
    const QString text = CollectSelectedText();
    // An empty selection returns false without calling the clipboard.
    return !text.isEmpty() && CopyTextToClipboard(text, 0, true);
}
