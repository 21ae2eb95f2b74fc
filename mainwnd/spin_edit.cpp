/*
 * A masked edit that turns into a number spinner on its first SetRange call. That call adds two
 * auto-repeating arrow buttons, reserves text margin for them and places them; each resize places
 * them again. The arrow keys, the wheel (only with focus) and the buttons all go through Step,
 * which clamps the value and signals it as if typed. The size hints widen to fit the wider range
 * bound. Until a range is set, every override falls through to the base edit.
 */
#include "spin_edit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The width of the arrow column, also reserved as the right text margin.
constexpr int kArrowWidth = 14;
// The width the panels give a number field when they have room for it.
constexpr int kPreferredWidth = 64;
// Qt's line edit keeps this much room on each side of its text, and a pixel for the cursor.
constexpr int kTextSideMargin = 2;

}  // namespace

CSpinEdit::CSpinEdit(QWidget* parent) : CMaskEdit(QString(), 0, parent)
{
}

void CSpinEdit::SetRange(int lowest, int highest)
{
    m_lowest = lowest;
    m_highest = highest;
    m_hasRange = true;
    // The m_up check makes later SetRange calls change only the bounds, without adding more
    // buttons.
    if (!m_up) {
        m_up = AddArrow(Qt::UpArrow, 1);
        m_down = AddArrow(Qt::DownArrow, -1);
        setTextMargins(0, 0, kArrowWidth, 0);
        PlaceArrows();
    }
}

QSize CSpinEdit::minimumSizeHint() const
{
    const QSize base = CMaskEdit::minimumSizeHint();
    if (!m_hasRange)
        return base;
    const QFontMetrics metrics = fontMetrics();
    // The bound with the wider text decides, e.g. for -100..5 the width of "-100".
    const int widest = std::max(metrics.horizontalAdvance(QString::number(m_lowest)),
                                metrics.horizontalAdvance(QString::number(m_highest)));
    const QMargins text = textMargins();
    const QMargins contents = contentsMargins();
    // For a widest value of 20 px with no contents margins, this is 20 + 2*2 + 1 + 0 + 14 = 39 px,
    // since the right text margin holds the arrow column.
    const int inner =
        widest + 2 * kTextSideMargin + 1 + text.left() + text.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize outer = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, base.height()), this);
    // The style adds its frame; the max keeps the result from falling below the inner width.
    return {std::max(outer.width(), inner), base.height()};
}

QSize CSpinEdit::sizeHint() const
{
    if (!m_hasRange)
        return CMaskEdit::sizeHint();
    const QSize least = minimumSizeHint();
    // At least kPreferredWidth (64), more when the range's numbers need it.
    return {std::max(least.width(), kPreferredWidth), least.height()};
}

QToolButton* CSpinEdit::AddArrow(Qt::ArrowType type, int delta)
{
    auto* arrow = new QToolButton(this);
    arrow->setArrowType(type);
    // Holding an arrow steps repeatedly; NoFocus leaves the keyboard focus in the edit.
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setCursor(Qt::ArrowCursor);
    connect(arrow, &QToolButton::clicked, this, [this, delta] { Step(delta); });
    return arrow;
}

void CSpinEdit::PlaceArrows()
{
    if (!m_up)
        return;
    // One pixel inside the frame. The up arrow takes the top half and the down arrow the rest, so
    // an inside height of 21 gives 10 and 11.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const int half = inside.height() / 2;
    m_up->setGeometry(inside.right() - kArrowWidth + 1, inside.top(), kArrowWidth, half);
    m_down->setGeometry(inside.right() - kArrowWidth + 1, inside.top() + half, kArrowWidth, inside.height() - half);
}

void CSpinEdit::resizeEvent(QResizeEvent* event)
{
    CMaskEdit::resizeEvent(event);
    PlaceArrows();
}

void CSpinEdit::keyPressEvent(QKeyEvent* event)
{
    // Without a range, Up and Down go to the base edit as usual.
    if (m_hasRange && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    CMaskEdit::keyPressEvent(event);
}

void CSpinEdit::wheelEvent(QWheelEvent* event)
{
    // Without focus the wheel goes to the base, so scrolling a panel past the field leaves its
    // value alone.
    if (!m_hasRange || !hasFocus()) {
        CMaskEdit::wheelEvent(event);
        return;
    }
    // Any non-zero vertical turn steps by exactly one, whatever its size; the event is accepted so
    // it goes no further.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        Step(delta > 0 ? 1 : -1);
    event->accept();
}

void CSpinEdit::Step(int delta)
{
    bool ok = false;
    const int current = text().trimmed().toInt(&ok);
    // Text that is not a number jumps to m_lowest. For range 1..10, "abc" becomes 1; "10" stepped
    // up clamps to 10, equals the current value and returns with no signal.
    const int next = std::clamp(ok ? current + delta : m_lowest, m_lowest, m_highest);
    if (ok && next == current)
        return;
    setText(QString::number(next));
    // setText emits only textChanged, so textEdited is sent by hand to reach the handlers of typed
    // changes.
    emit textEdited(text());
}
