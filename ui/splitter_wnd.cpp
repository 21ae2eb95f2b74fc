/*
 * A left-button press on the bound bar starts a drag. beginDrag works out how far the bar's left
 * edge may go from the panes and minimum widths, then shows a rubber band and grabs the keyboard.
 * Mouse moves slide only the band. Releasing the left button, pressing the right button or
 * pressing Escape all end the drag through endDrag, which moves the real bar, fits the panes
 * around it and saves its left edge in the profile. Panes are kept as control ids and looked up in
 * the dialog each time, so ids with no control are skipped. Layout, collapse and restore do
 * nothing until BindWithControl succeeds.
 */
#include "ui/splitter_wnd.h"

#include "platform/profile_store.h"
#include "ui/control_ids.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

namespace {

// BindWithControl resets both minimum widths to this value, so SetMinWidths must be called after
// binding.
constexpr int kMinPaneWidth = 10;
// The default passed to the profile read, so RestorePosition can tell that no position was ever
// stored.
constexpr int kNoPosition = -1;
// Pixels added on each side of a pane's repaint area, so the narrow strip it no longer covers is
// redrawn too.
constexpr int kInvalidateMargin = 10;

const QString& profileSection()
{
    static const QString section = QStringLiteral("Main Window");
    return section;
}

const QString& profileValue()
{
    static const QString value = QStringLiteral("Splitter Left");
    return value;
}

}  // namespace

CxSplitterWnd::CxSplitterWnd(QObject* parent) : QObject(parent)
{
}

CxSplitterWnd::~CxSplitterWnd()
{
    // Takes off the application-wide filter that beginDrag installed, when the object dies during
    // a drag.
    if (m_dragging)
        qApp->removeEventFilter(this);
    // The band is only created by the first drag, so it may still be null here.
    delete m_dragBand;
}

bool CxSplitterWnd::BindWithControl(QWidget* dialog, int controlId)
{
    QWidget* bar = FindControl(dialog, controlId);
    if (!bar)
        return false;
    m_dialog = dialog;
    m_bar = bar;
    m_minLeftWidth = kMinPaneWidth;
    m_minRightWidth = kMinPaneWidth;
    // The filter sees the bar's mouse events before the bar does and consumes the ones that drive
    // the drag.
    bar->installEventFilter(this);
    bar->setCursor(Qt::SizeHorCursor);
    return true;
}

bool CxSplitterWnd::AttachAsLeftPane(int id)
{
    // Ids are not checked for duplicates; an id added twice is simply laid out twice.
    m_leftPanes.append(id);
    return true;
}

bool CxSplitterWnd::AttachAsRightPane(int id)
{
    m_rightPanes.append(id);
    return true;
}

bool CxSplitterWnd::DetachLeftPane(int id)
{
    // removeOne drops only the first occurrence of the id.
    return m_leftPanes.removeOne(id);
}

void CxSplitterWnd::DetachAllPanes()
{
    m_leftPanes.clear();
    m_rightPanes.clear();
}

void CxSplitterWnd::Detach()
{
    DetachAllPanes();
    if (m_bar) {
        m_bar->removeEventFilter(this);
        m_bar->unsetCursor();
    }
    m_bar = nullptr;
}

void CxSplitterWnd::SetMinWidths(int left, int right)
{
    m_minLeftWidth = left;
    m_minRightWidth = right;
}

void CxSplitterWnd::SetProfileStore(ProfileStore* store)
{
    m_profile = store;
}

void CxSplitterWnd::RecalcLayout()
{
    if (!m_dialog || !m_bar)
        return;
    const QRect bar = m_bar->geometry();
    // Only the horizontal edge each pane faces changes; tops, bottoms and far edges stay. Example:
    // a bar at x 200 and 6 wide spans 200..205, so left panes end at 198 and right panes begin at
    // 207, a one-pixel gap on each side.
    auto relayout = [this](int id, auto adjust) {
        QWidget* pane = FindControl(m_dialog, id);
        if (!pane)
            return;
        QRect rect = pane->geometry();
        adjust(rect);
        pane->setGeometry(rect);
        m_dialog->update(rect.adjusted(-kInvalidateMargin, 0, kInvalidateMargin, 0));
    };
    for (int id : std::as_const(m_leftPanes))
        relayout(id, [&bar](QRect& rect) { rect.setRight(bar.left() - 2); });
    for (int id : std::as_const(m_rightPanes))
        relayout(id, [&bar](QRect& rect) { rect.setLeft(bar.right() + 2); });
}

void CxSplitterWnd::moveBarTo(int x)
{
    // Keeps the bar's vertical position and does not clamp x; any limits come only from beginDrag.
    m_bar->move(x, m_bar->y());
    RecalcLayout();
}

void CxSplitterWnd::CollapseLeft()
{
    if (!m_bar)
        return;
    moveBarTo(0);
    // Collapsing is not written to the profile.
    emit splitterMoved(0, ControlId(m_bar));
}

void CxSplitterWnd::RestorePosition()
{
    if (!m_bar)
        return;
    const int x = readPosition();
    // Nothing is stored, so nothing moves and no signal is sent.
    if (x == kNoPosition)
        return;
    // The stored value is used as read, without checking it against the minimum widths.
    moveBarTo(x);
    emit splitterMoved(x, ControlId(m_bar));
}

int CxSplitterWnd::readPosition() const
{
    if (m_profile)
        return int(m_profile->integer(profileSection(), profileValue(), kNoPosition));
    // Without a store set, the user's profile is opened on every read.
    return int(ProfileStore::openUserProfile()->integer(profileSection(), profileValue(), kNoPosition));
}

void CxSplitterWnd::writePosition(int x)
{
    if (m_profile)
        m_profile->writeInteger(profileSection(), profileValue(), x);
    else
        ProfileStore::openUserProfile()->writeInteger(profileSection(), profileValue(), x);
}

bool CxSplitterWnd::beginDrag(int globalX)
{
    if (!m_dialog || m_dragging)
        return false;
    // Refuses while some other widget holds the mouse grab.
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != m_bar)
        return false;

    // Limits of the bar's left edge, in dialog client coordinates.
    const QRect client = m_dialog->rect();
    // lowest is the smallest left edge allowed for the bar: each left pane keeps m_minLeftWidth.
    // Example: in an 800-wide client with minimum widths of 10, a left pane starting at x 5 gives
    // max(10, 15) = 15.
    int lowest = client.left() + m_minLeftWidth;
    for (int id : std::as_const(m_leftPanes)) {
        if (const QWidget* pane = FindControl(m_dialog, id))
            lowest = qMax(lowest, pane->geometry().left() + m_minLeftWidth);
    }
    // highest is the exclusive limit for the bar's right edge. Continuing the example, a right
    // pane ending at x 790 gives min(790, 781) = 781.
    int highest = client.right() + 1 - m_minRightWidth;
    for (int id : std::as_const(m_rightPanes)) {
        if (const QWidget* pane = FindControl(m_dialog, id))
            highest = qMin(highest, pane->geometry().right() + 1 - m_minRightWidth);
    }
    // No drag starts when the panes leave no room between the two limits.
    if (lowest >= highest)
        return false;

    m_lowestLeft = lowest;
    // Turns the right-edge limit into a limit for the left edge: with a bar 6 wide, 781 becomes
    // 775. This value can fall below m_lowestLeft, which dragTo allows for.
    m_highestLeft = highest - m_bar->width();
    m_dragging = true;
    m_dragStartX = globalX;
    m_dragDistance = 0;
    // One band, a child of the dialog, is reused by every later drag.
    if (!m_dragBand)
        m_dragBand = new QRubberBand(QRubberBand::Rectangle, m_dialog);
    m_dragBand->setGeometry(m_bar->geometry());
    m_dragBand->show();
    // The keyboard grab lets Escape end the drag.
    m_bar->grabKeyboard();
    // Keys go to the focus widget wherever the grab is not honoured: the drag sees them first.
    qApp->installEventFilter(this);
    return true;
}

void CxSplitterWnd::dragTo(int globalX)
{
    // The new left edge is the bar's resting x plus the mouse travel since the press, clamped to
    // the range. Example: bar at 300, press at global x 900, move to 1000 gives 400; a move to
    // 1600 stops at 775.
    const int left = qBound(m_lowestLeft, m_bar->x() + globalX - m_dragStartX, qMax(m_lowestLeft, m_highestLeft));
    // The distance is measured from the bar, which stays put until endDrag.
    m_dragDistance = left - m_bar->x();
    m_dragBand->move(left, m_bar->y());
}

void CxSplitterWnd::endDrag()
{
    m_dragging = false;
    qApp->removeEventFilter(this);
    m_dragBand->hide();
    m_bar->releaseKeyboard();
    // A click with no movement moves nothing, saves nothing and sends no signal.
    if (m_dragDistance == 0)
        return;
    moveBarTo(m_bar->x() + m_dragDistance);
    // A left edge of 0 is not written, so the profile keeps its earlier value.
    if (m_bar->x() != 0)
        writePosition(m_bar->x());
    // The signal carries the signed distance dragged, negative when dragged to the left.
    emit splitterMoved(m_dragDistance, ControlId(m_bar));
}

// Called only during a drag.
bool CxSplitterWnd::filterDragKey(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // No shortcut fires while the bar is held.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        endDrag();
    return true;  // other keys are dropped during a drag
}

bool CxSplitterWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Tested before the watched object, because the application-wide filter receives key events
    // addressed to any object.
    if (m_dragging && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        return filterDragKey(event);
    if (watched != m_bar)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // During a drag every press is consumed; the right button ends the drag and applies the
        // move just as a release does.
        if (m_dragging) {
            if (mouse->button() == Qt::RightButton)
                endDrag();
            return true;
        }
        // The press is consumed even for other buttons, and even when beginDrag refuses.
        if (mouse->button() == Qt::LeftButton)
            beginDrag(int(mouse->globalPosition().x()));
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging)
            dragTo(int(static_cast<QMouseEvent*>(event)->globalPosition().x()));
        // Moves are consumed only while dragging, so the bar otherwise still gets its hover moves.
        return m_dragging;
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            endDrag();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
