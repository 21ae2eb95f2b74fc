/*
 * Shows a CHTMLControl in a scrolling viewport and turns Qt events into its calls. The control is
 * made on first use, and every setter, paint, resize and mouse event goes to it. Scroll bars hold
 * the scroll position, and UpdateScrollRanges sets their ranges from the document size. Scrolling
 * moves no pixels; it only makes the viewport paint again, and the control reads the position back
 * through ScrollPosition.
 */
#include "ui/html_wnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

CHTMLWnd::CHTMLWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    setWindowTitle(QStringLiteral("HTMLWnd"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
}

CHTMLWnd::~CHTMLWnd() = default;

CHTMLControl& CHTMLWnd::Control()
{
    // The control is made on first use with this view's parent as its owner, so any entry point
    // may be the first call.
    if (!m_control)
        m_control = std::make_unique<CHTMLControl>(*this, parentWidget());
    return *m_control;
}

void CHTMLWnd::SetHtml(const QString& text)
{
    Control().SetHtml(text);
    // repaint paints at once, so the new document is on screen when this returns.
    viewport()->repaint();
}

void CHTMLWnd::SetPageColour(COLORREF colour)
{
    Control().SetPageColour(colour);
}

void CHTMLWnd::SetPageColourName(const QString& name)
{
    Control().SetPageColourName(name);
}

void CHTMLWnd::SetAppCommands(const QList<HTMLAPPCOMMAND>& commands)
{
    Control().SetAppCommands(commands);
}

QPoint CHTMLWnd::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CHTMLWnd::UpdateScrollRanges(const QSize& documentSize)
{
    // Example: a document 1000 pixels tall in a 300-pixel client gives a range of 0..700 and a
    // page of 300. A document smaller than the client gives 0..0.
    const QSize client = viewport()->size();
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    horizontalScrollBar()->setRange(0, std::max(0, documentSize.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, documentSize.height() - client.height()));
}

void CHTMLWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The paint rectangle is in viewport coordinates, and the control adds the scroll position
    // itself.
    Control().Paint(painter, event->rect());
}

void CHTMLWnd::resizeEvent(QResizeEvent* event)
{
    // The base class runs first so the viewport has its new size when the control lays the text
    // out again.
    QAbstractScrollArea::resizeEvent(event);
    Control().Relayout();
}

void CHTMLWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Control().OnLButtonDown(point);
    else if (event->button() == Qt::RightButton)
        Control().OnRButtonDown(point);
    // Mouse events are always accepted so they do not go on to the parent, even for buttons this
    // view does not use.
    event->accept();
}

void CHTMLWnd::mouseMoveEvent(QMouseEvent* event)
{
    Control().OnMouseMove(event->position().toPoint());
    event->accept();
}

void CHTMLWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Control().OnLButtonUp();
    event->accept();
}

void CHTMLWnd::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // A zero vertical delta, such as a purely horizontal wheel, is passed on to the parent.
    if (delta == 0) {
        event->ignore();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // Each wheel event scrolls 3 × 10 = 30 pixels, down when the delta is negative, whatever the
    // size of the delta.
    bar->setValue(bar->value() + (delta < 0 ? 1 : -1) * kWheelLines * kLineStep);
    event->accept();
}

void CHTMLWnd::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+C copies the selection. Only the arrow and page keys are handled here, and every other
    // key goes to the base class.
    if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() == Qt::Key_C) {
        Control().CopySelection();
        event->accept();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CHTMLWnd::scrollContentsBy(int, int)
{
    // Nothing is moved here: the whole viewport paints again at the new scroll position.
    viewport()->update();
}
