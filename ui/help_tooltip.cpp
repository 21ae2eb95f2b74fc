/*
 * Drives one shared tip frame for every field registered with AddFieldTool. An event filter on
 * each field tracks which field the pointer is over, and a single-shot timer shows the tip after
 * the current delay. show copies that field's text above the fixed hint. The delay is a global
 * shared by every instance: showing a tip drops it to the quick delay, and hiding starts a second
 * timer whose expiry restores the slow one. So moving onto another field soon after a tip closes
 * shows the next tip quickly.
 */
#include "ui/help_tooltip.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Milliseconds: the first wait, the wait while a tip is up or has just closed, and how long after
// a close the quick wait is kept.
constexpr int kSlowDelayMs = 1000;
constexpr int kQuickDelayMs = 100;
constexpr int kQuickDelayKeptMs = 250;
constexpr int kMaxTipWidth = 600;

// Zero only until the first instance is built, which sets it to the slow delay. It is shared by
// all instances, so one object's tip shortens the wait for another's.
int g_initialDelay = 0;

// Line edits give their text directly. Any other widget is read through a "text" property, and a
// widget without one yields an empty string, so its tip shows only the hint.
QString fieldText(const QWidget* field)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    return field->property("text").toString();
}

}  // namespace

// The tip frame is a parentless top-level window, so the destructor must delete it; the three
// child widgets go with it.
CHelpTooltip::CHelpTooltip(QObject* parent)
    : QObject(parent), m_tip(new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)),
      m_fieldText(new QLabel(m_tip)), m_rule(new QFrame(m_tip)), m_hint(new QLabel(m_tip))
{
    if (g_initialDelay == 0)
        g_initialDelay = kSlowDelayMs;

    m_tip->setFrameShape(QFrame::Box);
    m_tip->setBackgroundRole(QPalette::ToolTipBase);
    m_tip->setForegroundRole(QPalette::ToolTipText);
    m_tip->setAutoFillBackground(true);
    m_fieldText->setTextFormat(Qt::PlainText);
    m_fieldText->setWordWrap(true);
    m_fieldText->setMaximumWidth(kMaxTipWidth);
    m_rule->setFrameShape(QFrame::HLine);
    m_rule->setFrameShadow(QFrame::Sunken);
    m_hint->setTextFormat(Qt::RichText);  // the program's own text, never a field's
    m_hint->setText(ZoomHint());
    auto* layout = new QVBoxLayout(m_tip);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_fieldText);
    layout->addWidget(m_rule);
    layout->addWidget(m_hint);

    // Single-shot, so a hover starts at most one pending show; the filter restarts it only while
    // it is idle.
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &CHelpTooltip::show);
    m_quickDelayTimer.setSingleShot(true);
    connect(&m_quickDelayTimer, &QTimer::timeout, this, &CHelpTooltip::quickDelayExpired);
    // A window that comes up over the field (a dialog, a message) ends the tip: it would lie over it.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        // A null focus window, when the application loses focus, leaves the tip alone.
        if (focus && m_hovered && focus != m_hovered->window()->windowHandle()) {
            m_showTimer.stop();
            hide();
        }
    });
}

CHelpTooltip::~CHelpTooltip()
{
    m_quickDelayTimer.stop();
    delete m_tip;
}

QString CHelpTooltip::ZoomHint()
{
    return QStringLiteral("编辑此值时，按 <b>F8</b> 打开 <b>缩放窗口</b>。");
}

int CHelpTooltip::InitialDelay()
{
    return g_initialDelay;
}

QWidget* CHelpTooltip::TipWindow() const
{
    return m_tip->isVisible() ? m_tip : nullptr;
}

void CHelpTooltip::AddFieldTool(QWidget* edit, int controlId)
{
    if (!edit)
        return;
    edit->setProperty("qmkToolId", controlId);
    // WA_Hover makes Qt send HoverMove events, and only those start the show timer.
    edit->setAttribute(Qt::WA_Hover);
    edit->installEventFilter(this);
}

bool CHelpTooltip::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
        // A window that maps under a resting pointer enters its field too: only a move of the pointer
        // over the field is hovering.
        m_hovered = field;
        m_dismissed = false;
        break;
    // The first move inside a field, or a move onto another field, clears the dismissal. A wait
    // then starts at the current shared delay, unless one is already running or the tip is up.
    case QEvent::HoverMove:
        if (field != m_hovered) {
            m_hovered = field;
            m_dismissed = false;
        }
        if (!m_dismissed && !m_showTimer.isActive() && !m_tip->isVisible())
            m_showTimer.start(g_initialDelay);
        break;
    // The press hides the tip but keeps m_hovered, so further moves over the same field find
    // m_dismissed set and start no timer.
    case QEvent::MouseButtonPress:
        // Until the pointer leaves the field.
        if (field == m_hovered)
            m_dismissed = true;
        [[fallthrough]];
    case QEvent::Leave:
    case QEvent::Hide:
        if (field == m_hovered) {
            m_showTimer.stop();
            hide();
            // Leave and Hide forget the field; a press keeps it, so the dismissal lasts while the
            // pointer stays.
            if (event->type() != QEvent::MouseButtonPress)
                m_hovered = nullptr;
        }
        break;
    default:
        break;
    }
    // Events are never consumed; the field still handles every one.
    return QObject::eventFilter(watched, event);
}

void CHelpTooltip::show()
{
    // The field may be deleted during the wait; the QPointer then reads null.
    if (!m_hovered)
        return;
    // Under a modal window the field is not what the pointer rests on.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_hovered->window())
        return;
    const QString text = fieldText(m_hovered);
    m_fieldText->setText(text);
    // Empty text hides both the text label and the rule, leaving only the hint.
    m_fieldText->setVisible(!text.isEmpty());
    m_rule->setVisible(!text.isEmpty());
    // Sized now so the clamping below uses the final width and height.
    m_tip->adjustSize();

    // The tip goes below and right of the pointer, then is clamped to the available area. Example:
    // an area with right edge 1919, a tip 300 wide and a pointer at x 1800 give 1802, which is
    // bounded to 1619. qMax keeps the upper bound at least the left edge when the tip is wider
    // than the area, so qBound gets a valid range.
    QPoint at = QCursor::pos() + QPoint(2, 20);
    if (const QScreen* screen = m_hovered->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - m_tip->width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - m_tip->height())));
    }
    m_tip->move(at);
    m_tip->show();

    // Stopped so that, after a close and a quick reopen, the pending expiry cannot restore the
    // slow delay while this tip is shown.
    m_quickDelayTimer.stop();
    g_initialDelay = kQuickDelayMs;
}

void CHelpTooltip::hide()
{
    // Guard, so hiding an already hidden tip does not restart the quick-delay window.
    if (!m_tip->isVisible())
        return;
    m_tip->hide();
    // If no tip shows within this many milliseconds, quickDelayExpired brings back the slow delay.
    m_quickDelayTimer.start(kQuickDelayKeptMs);
}

void CHelpTooltip::quickDelayExpired()
{
    g_initialDelay = kSlowDelayMs;
}
