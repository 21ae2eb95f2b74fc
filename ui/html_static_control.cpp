/*
 * Draws the control's markup once into an off-screen copy and shows that copy on every paint,
 * keeping the hot link areas the renderer reported. Reset marks the rendering stale, and
 * paintEvent renders again before it copies. Resize, font change and new text all call Reset, so
 * links and pointer state never outlive the drawing they came from. Mouse moves over those areas
 * switch to the hand pointer, and a left-button release over one goes through GotoURL.
 */
#include "ui/html_static_control.h"

#include "app/core/desktop_services.h"
#include "ui/colour_ref.h"
#include "ui/colour_text.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

HtmlStaticControl::HtmlStaticControl(QWidget* parent) : QWidget(parent)
{
    // Tracking is on so moves without a pressed button still reach mouseMoveEvent and the hand
    // pointer can follow the links.
    setMouseTracking(true);
    // render fills the whole rectangle with the background before drawing, so Qt need not clear
    // the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

HtmlStaticControl::~HtmlStaticControl() = default;

void HtmlStaticControl::SetHtmlText(const QString& text)
{
    Reset();
    m_text = text;
    // repaint draws at once rather than queueing, so the new text and its links exist when this
    // returns.
    repaint();
}

void HtmlStaticControl::SetAppCommands(const QList<HTMLAPPCOMMAND>& commands)
{
    m_commands = commands;
}

COLORREF HtmlStaticControl::SetBkColor(const QString& colourText)
{
    return SetBkColor(ColourFromText(colourText));
}

COLORREF HtmlStaticControl::SetBkColor(COLORREF colour)
{
    return std::exchange(m_background, colour);
}

COLORREF HtmlStaticControl::SetTextColor(const QString& colourText)
{
    return SetTextColor(ColourFromText(colourText));
}

COLORREF HtmlStaticControl::SetTextColor(COLORREF colour)
{
    return std::exchange(m_textColour, colour);
}

void HtmlStaticControl::Reset()
{
    m_needsRendering = true;
    m_links.clear();
    // The cursor is only unset when this control set it, so a cursor set from outside is left
    // alone.
    if (m_overLink)
        unsetCursor();
    m_overLink = false;
}

bool HtmlStaticControl::GotoURL(const QString& target)
{
    const QLatin1String app("app:");
    if (target.startsWith(app, Qt::CaseInsensitive))
        return DispatchAppCommand(target.mid(app.size()));
    // For `"app:x"` the quote and the prefix are skipped, and `x"` is passed on with its closing
    // quote.
    if (target.startsWith(u'"') && QStringView(target).mid(1).startsWith(app, Qt::CaseInsensitive))
        return DispatchAppCommand(target.mid(app.size() + 1));
    return OpenWebLink(target);
}

bool HtmlStaticControl::DispatchAppCommand(const QString& command)
{
    return RunHtmlAppCommand(m_commands, command);
}

void HtmlStaticControl::render()
{
    // When the copy comes back empty, for example for a zero-sized widget, nothing is drawn and no
    // links remain. The stale flag is still cleared, so the next paint does not try again.
    m_renderCopy.Create(this);
    m_needsRendering = false;
    m_links.clear();
    if (m_renderCopy.IsEmpty())
        return;
    QPainter painter(&m_renderCopy.Image());
    painter.fillRect(rect(), ToQColor(m_background));
    PaintFrame(painter);
    // The renderer draws over the frame that PaintFrame painted, and its link rectangles are in
    // this widget's coordinates.
    HtmlStaticRenderer renderer(painter, rect(), font(), m_background, m_textColour, RenderOptions());
    renderer.Render(m_text);
    m_links = renderer.HotLinks();
}

void HtmlStaticControl::paintEvent(QPaintEvent*)
{
    if (m_needsRendering)
        render();
    QPainter painter(this);
    m_renderCopy.Blit(painter);
}

void HtmlStaticControl::resizeEvent(QResizeEvent* event)
{
    Reset();
    QWidget::resizeEvent(event);
    // Reset comes first, so the copy made here at the new size is drawn into again on the next
    // paint.
    m_renderCopy.Create(this);
    update();
}

void HtmlStaticControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The last rendering holds the old font's glyphs and link areas.
    if (event->type() == QEvent::FontChange) {
        Reset();
        update();
    }
}

bool HtmlStaticControl::ClickAt(const QPoint& position)
{
    // Links are in text order and the first one holding the point wins. A point outside every link
    // returns false without opening anything.
    for (const HtmlHotLink& link : std::as_const(m_links)) {
        if (link.rect.contains(position))
            return GotoURL(link.target);
    }
    return false;
}

void HtmlStaticControl::trackLinkCursor(const QPoint& position)
{
    bool over = false;
    for (const HtmlHotLink& link : std::as_const(m_links))
        over = over || link.rect.contains(position);
    // The cursor only changes when the pointer crosses into or out of a link, not on every move.
    if (over == m_overLink)
        return;
    m_overLink = over;
    if (over)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void HtmlStaticControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_links.isEmpty() && isVisible())
        trackLinkCursor(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void HtmlStaticControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the widget, so pressing on a link and dragging off before
    // releasing opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        ClickAt(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void HtmlStaticControl::leaveEvent(QEvent* event)
{
    // (-1, -1) stands for the pointer having left, so a hand pointer set over a link is normally
    // dropped.
    trackLinkCursor(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}
