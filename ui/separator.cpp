/*
 * Draws a static control in one of three forms: a heading followed by an etched line, a plain
 * label, or a vertical etched line. paintEvent does all the work in one pass. It paints the
 * background from RequestCtlColor's colours and the optional box. Then it draws either the
 * vertical line, or the text, elided and padded, with the horizontal line placed around the text
 * rectangle that drawText reports. The setters only store their value and schedule a repaint.
 */
#include "ui/separator.h"

#include "ui/colour_ref.h"
#include "ui/ctl_color.h"
#include "ui/system_colours.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Colour settings of this value leave the colour unchanged or draw nothing.
constexpr COLORREF kUnchanged = 1;

}  // namespace

CSeparator::CSeparator(QWidget* parent, quint32 staticStyle) : QLabel(parent), m_staticStyle(staticStyle)
{
    setTextFormat(Qt::PlainText);
}

CSeparator::~CSeparator() = default;

void CSeparator::SetBold(bool bold)
{
    m_bold = bold;
    update();
}
void CSeparator::SetVertical(bool vertical)
{
    m_vertical = vertical;
    update();
}
void CSeparator::SetHorizontalOnly(bool horizontalOnly)
{
    m_horizontalOnly = horizontalOnly;
    update();
}
void CSeparator::SetNoInset(bool noInset)
{
    m_noInset = noInset;
    update();
}
void CSeparator::SetPathEllipsis(bool pathEllipsis)
{
    m_pathEllipsis = pathEllipsis;
    update();
}
void CSeparator::SetDecoration(int flags)
{
    m_decoration = flags;
    update();
}

void CSeparator::SetBoxed(bool boxed)
{
    // Flips only the kBoxed bit and leaves the etched-line bit and any others as they were.
    SetDecoration(boxed ? m_decoration | kBoxed : m_decoration & ~kBoxed);
}

void CSeparator::SetTextAndRedraw(const QString& text)
{
    setText(text);
    // repaint() paints before it returns, while update() waits for the event loop.
    repaint();
}

QSize CSeparator::sizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The text is measured in bold whatever the current weight, then two average characters and 4
    // pixels are added.
    return QSize(metrics.horizontalAdvance(text()) + 2 * metrics.averageCharWidth() + 4, metrics.height() + 4);
}

QSize CSeparator::minimumSizeHint() const
{
    // A zero width lets layouts squeeze the control; the height stays one bold line.
    return QSize(0, sizeHint().height());
}

void CSeparator::drawEtchedLine(QPainter& painter, int x1, int x2, int y) const
{
    if (x2 <= x1)
        return;
    // x2 is exclusive. A shadow row sits at y and a highlight row below it, both running from x1
    // to x2 - 1.
    painter.fillRect(QRect(x1, y, x2 - x1, 1), ToQColor(m_shadowColour));
    painter.fillRect(QRect(x1, y + 1, x2 - x1, 1), ToQColor(m_highlightColour));
}

void CSeparator::drawVerticalLine(QPainter& painter) const
{
    // In a 10-pixel-wide control, the shadow and highlight columns are 4 and 5.
    const int x = width() / 2 - 1;
    painter.fillRect(QRect(x, 0, 1, height()), ToQColor(m_shadowColour));
    painter.fillRect(QRect(x + 1, 0, 1, height()), ToQColor(m_highlightColour));
}

void CSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect();
    if (!m_noInset)
        area.adjust(2, 0, -2, 0);

    const bool plainLabel = m_staticStyle & kNoPrefix;
    if (plainLabel)
        m_decoration &= ~kEtchedLine;  // a plain label never gets the line back
    QFont drawingFont = font();
    drawingFont.setBold(m_bold || !plainLabel);  // headings are always bold
    painter.setFont(drawingFont);

    CtlColor colours;
    colours.textBackground = ToQColor(SysColourButtonFace());
    colours.textColour = palette().color(QPalette::WindowText);
    // The colours are read back after RequestCtlColor, so whatever it leaves in them is what gets
    // painted.
    RequestCtlColor(this, CtlColorKind::Static, colours);
    painter.fillRect(area, colours.textBackground);
    QColor textColour = colours.textColour;

    if (m_decoration & kBoxed) {
        // A boxed colour of kUnchanged keeps the current text colour, or leaves the frame undrawn.
        if (m_boxedTextColour != kUnchanged)
            textColour = ToQColor(m_boxedTextColour);
        if (m_boxedFrameColour != kUnchanged) {
            painter.setPen(ToQColor(m_boxedFrameColour));
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        }
    }

    // A control narrower than it is tall draws the vertical line unless it is horizontal-only.
    // SetVertical forces that line at any shape. The background and box are already painted by
    // this point.
    if ((width() < height() && !m_horizontalOnly) || m_vertical) {
        drawVerticalLine(painter);
        return;
    }

    QString shown = text() == QStringView(kLineOnly) ? QString() : text();
    const QFontMetrics metrics(drawingFont);
    int flags = Qt::TextSingleLine;
    if (!plainLabel)
        flags |= Qt::TextShowMnemonic;
    flags |= (m_staticStyle & kCentreImage) ? Qt::AlignVCenter : Qt::AlignTop;
    const bool centred = m_staticStyle & kCentre;
    const bool right = !centred && (m_staticStyle & kRight);
    if (!shown.isEmpty()) {
        if (m_pathEllipsis) {
            shown = shown.trimmed();
            // The size check keeps a lone slash as it is. A trailing slash is held back from
            // elision and put back afterwards, so "C:\Work\" is elided as "C:\Work" and still ends
            // in its backslash. Elision leaves one average character spare for the padding space
            // added below.
            const bool trailingSlash = shown.size() > 1 && (shown.endsWith(u'/') || shown.endsWith(u'\\'));
            const QChar slash = trailingSlash ? shown.back() : QChar();
            if (trailingSlash)
                shown.chop(1);
            shown = metrics.elidedText(shown, Qt::ElideMiddle, area.width() - metrics.averageCharWidth());
            if (trailingSlash)
                shown += slash;
        } else if (m_staticStyle & kEndEllipsis) {
            shown = metrics.elidedText(shown, Qt::ElideRight, area.width() - metrics.averageCharWidth());
        }
        // Each padding space sits on the side where the line meets the text.
        if (centred)
            shown = u' ' + shown + u' ';
        else if (right)
            shown = u' ' + shown;
        else
            shown += u' ';
    }
    flags |= centred ? Qt::AlignHCenter : right ? Qt::AlignRight : Qt::AlignLeft;
    painter.setPen(textColour);
    QRect drawn;
    // drawn receives the rectangle the text took, padding included, and the etched line is placed
    // from it.
    painter.drawText(area, flags, shown, &drawn);

    if (!(m_decoration & kEtchedLine))
        return;
    // One pixel above the middle: in an area 20 high at y 0, the two rows fall at 9 and 10.
    const int lineY = area.top() + area.height() / 2 - 1;
    const int averageWidth = metrics.averageCharWidth();
    if (shown.isEmpty()) {
        drawEtchedLine(painter, area.left(), area.right() + 1, lineY);
    } else if (centred) {
        // Measured rather than estimated from the average width: Chinese characters are wider.
        drawEtchedLine(painter, area.left(), drawn.left(), lineY);
        drawEtchedLine(painter, drawn.right() + 1, area.right() + 1, lineY);
    } else if (right) {
        // The line leads up to a right-aligned text instead of running through it.
        drawEtchedLine(painter, area.left(), drawn.left() - averageWidth, lineY);
    } else {
        // Example: text ending at x 61 with an average width of 7 gives a line from 69 to the
        // area's right edge.
        drawEtchedLine(painter, drawn.right() + 1 + averageWidth, area.right() + 1, lineY);
    }
}
