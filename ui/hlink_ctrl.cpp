/*
 * Implements the link label and its button variant. Each link paints its own text through
 * drawLinkText, in the colour GetTextColour picks from the state. Enter and leave events swap the
 * state to hovered and back, remembering the state from before. A left press queues openFromClick,
 * which calls the virtual Open and marks the link visited on success. CHLinkBtn overrides Open to
 * raise its dialog and emit its id instead, and paints the dialog's background beneath the text.
 */
#include "ui/hlink_ctrl.h"

#include "app/core/desktop_services.h"
#include "ui/bitmap_dialog.h"
#include "ui/colour_ref.h"
#include "ui/system_colours.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

CHLinkCtrl::CHLinkCtrl(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    updateCursor();
}

CHLinkCtrl::~CHLinkCtrl() = default;

// repaint paints at once, so a colour change shows even though the state is unchanged.
void CHLinkCtrl::SetLinkColor(COLORREF colour)
{
    m_linkColour = colour;
    repaint();
}
void CHLinkCtrl::SetVisitedColor(COLORREF colour)
{
    m_visitedColour = colour;
    repaint();
}
void CHLinkCtrl::SetHoverColor(COLORREF colour)
{
    m_hoverColour = colour;
    repaint();
}
// Only stored; an empty target makes Open return false.
void CHLinkCtrl::SetURL(const QString& target)
{
    m_target = target;
}

void CHLinkCtrl::SetActive(bool active)
{
    m_active = active;
    updateCursor();
    repaint();
}

void CHLinkCtrl::SetDefaultCursor(bool useDefault)
{
    m_defaultCursor = useDefault;
    updateCursor();
}

// The default-cursor choice wins over everything else; without it, an inactive link blanks the
// pointer.
void CHLinkCtrl::updateCursor()
{
    if (m_defaultCursor)
        unsetCursor();
    else
        setCursor(m_active ? Qt::PointingHandCursor : Qt::BlankCursor);
}

COLORREF CHLinkCtrl::GetTextColour() const
{
    switch (m_state) {
    case kVisited:
        return m_visitedColour;
    case kHovered:
        return m_hoverColour;
    case kNormal:
        break;
    }
    return m_linkColour;
}

bool CHLinkCtrl::Open()
{
    if (!m_active)
        return false;
    // The wait cursor covers the shell call and is restored whatever the result. An empty target
    // is never passed to the shell.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = !m_target.isEmpty() && OpenWithShell(m_target);
    QApplication::restoreOverrideCursor();
    return opened;
}

// Runs from the event loop, after the press handler has returned. The link becomes visited only
// when Open succeeds; a failure keeps the current state.
void CHLinkCtrl::openFromClick()
{
    if (Open())
        m_state = kVisited;
    update();
}

void CHLinkCtrl::enterEvent(QEnterEvent* event)
{
    // m_stateBeforeHover holds the state to return to, so a visited link stays visited after the
    // pointer leaves. The kHovered check keeps a repeated enter from overwriting it with kHovered.
    if (m_hoverTracking && m_state != kHovered) {
        m_stateBeforeHover = m_state;
        m_state = kHovered;
        update();
    }
    QLabel::enterEvent(event);
}

void CHLinkCtrl::leaveEvent(QEvent* event)
{
    leaveHover();
    QLabel::leaveEvent(event);
}

void CHLinkCtrl::leaveHover()
{
    if (m_state != kHovered)
        return;
    m_state = m_stateBeforeHover;
    update();
}

void CHLinkCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, &CHLinkCtrl::openFromClick, Qt::QueuedConnection);
    event->accept();
}

void CHLinkCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted without showing a menu, so the event does not propagate to the parent.
    event->accept();
}

void CHLinkCtrl::drawLinkText(QPainter& painter, COLORREF behind)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    // The link colours are made for light faces; the desktop's dark ones get them lightened.
    const COLORREF colour = GetTextColour();
    painter.setPen(ToQColor(UseSystemColors() ? ReadableOn(colour, behind) : colour));
    // One line in the label's alignment; QLabel's own text painting is not used.
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
}

void CHLinkCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The palette's background colour is passed so the readability adjustment compares against
    // what lies behind the text.
    drawLinkText(painter, ToColorRef(palette().color(backgroundRole())));
}

CHLinkBtn::CHLinkBtn(int controlId, QWidget* parent) : CHLinkCtrl(parent), m_controlId(controlId)
{
}

CHLinkBtn::~CHLinkBtn() = default;

bool CHLinkBtn::Open()
{
    if (m_active) {
        QWidget* dialog = window();
        if (dialog && dialog->isEnabled())
            dialog->activateWindow();
        // The id is emitted from the event loop, after this call and the click that caused it have
        // returned. The signal is queued even when the dialog is disabled and not activated.
        QMetaObject::invokeMethod(
            this, [this] { emit command(m_controlId); }, Qt::QueuedConnection);
    }
    // Hover ends whether or not the link is active; the state returns to what it was before the
    // hover.
    leaveHover();
    return m_active;
}

void CHLinkBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Inside a CBitmapDialog, the dialog's background under this widget's geometry is copied first
    // so the text sits on the skin. Elsewhere the button-face colour fills it. In both cases
    // readability is judged against the button-face colour.
    if (auto* dialog = qobject_cast<CBitmapDialog*>(parentWidget()))
        dialog->CopyBackground(painter, geometry());
    else
        painter.fillRect(rect(), ToQColor(SysColourButtonFace()));
    if (!text().isEmpty())
        drawLinkText(painter, SysColourButtonFace());
}
