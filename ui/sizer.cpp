/*
 * Records a group of child controls and the size of their parent once. On each Relayout it
 * recomputes every control's rectangle from those records and the parent's current client area.
 * place finds where the group's span lies on each axis from the anchor flags. The ratio of that
 * span to the recorded group size then scales each control's position and, unless its size is
 * kept, its size. Calls go in this order: AddControl for each control, SetAnchor once, then
 * Relayout as often as needed.
 */
#include "ui/sizer.h"

#include "ui/deferred_window_pos.h"

#include <cmath>

namespace {

// Windows-style edges: right and bottom are exclusive.
int rightOf(const QRect& r)
{
    return r.x() + r.width();
}
int bottomOf(const QRect& r)
{
    return r.y() + r.height();
}

struct Span {
    int start = 0;
    int end = 0;
};

// One axis of the placement: the client's near and far edges, the parent's and the group's
// recorded ones, and the axis's flags.
Span place(int anchor, int centreFlag, int stretchFlags, int farFlag, int nearFlag, int clientNear, int clientFar,
           int parentNear, int parentFar, int groupNear, int groupFar)
{
    // Example of centring: with a client right edge of 800 and a group 200 wide, the span is 300
    // to 500. Stretching needs both flags and keeps both recorded margins. The far or near flag
    // keeps that one margin and the size. With no flag on the axis, the span stays 0 to 0.
    const int size = groupFar - groupNear;
    Span span;
    if (anchor & centreFlag) {
        span.start = clientFar / 2 - size / 2;
        span.end = span.start + size;
    } else if ((anchor & stretchFlags) == stretchFlags) {
        span.start = clientNear + (groupNear - parentNear);
        span.end = clientFar - (parentFar - groupFar);
    } else if (anchor & farFlag) {
        span.start = clientFar - size - (parentFar - groupFar);
        span.end = clientFar - (parentFar - groupFar);
    } else if (anchor & nearFlag) {
        span.start = clientNear + (groupNear - parentNear);
        span.end = span.start + size;
    }
    return span;
}

}  // namespace

void CSizer::AddControl(QWidget* control, int keepSize, bool clip)
{
    if (!control)
        return;
    if (m_controls.isEmpty()) {
        m_parent = control->parentWidget();
        // Only the first control sets the parent, and the parent's client rectangle at that moment
        // becomes the reference.
        m_parentRect = m_parent ? m_parent->rect() : QRect();
    }
    m_controls.append({control, control->geometry(), keepSize, clip});
}

void CSizer::SetAnchor(int anchor)
{
    QRect group;
    for (const Control& control : m_controls)
        group = group.isNull() ? control.rect : group.united(control.rect);
    m_groupRect = group;
    for (Control& control : m_controls)
        control.rect.translate(-group.topLeft());
    m_anchor = anchor;
}

void CSizer::Reset()
{
    m_parent = nullptr;
    m_parentRect = QRect();
    m_groupRect = QRect();
    m_controls.clear();
    m_anchor = 0;
}

void CSizer::Relayout(DeferredWindowPos& batch) const
{
    if (!m_parent)
        return;
    const QRect client = m_parent->rect();
    const QRect& p = m_parentRect;
    const QRect& g = m_groupRect;

    Span x = place(m_anchor, kCentreX, kStretchX, kRight, kLeft, client.x(), rightOf(client), p.x(), rightOf(p), g.x(),
                   rightOf(g));
    if (m_anchor & kRightToCentre)
        x.end = rightOf(client) / 2 - rightOf(p) / 2 + rightOf(g);
    if (m_anchor & kLeftToCentre)
        x.start = rightOf(client) / 2 - rightOf(p) / 2 + g.x();
    const Span y = place(m_anchor, kCentreY, kStretchY, kBottom, kTop, client.y(), bottomOf(client), p.y(), bottomOf(p),
                         g.y(), bottomOf(g));

    // A group registered with no width or height has nothing to scale on that axis.
    const double ratioX = g.width() > 0 ? double(x.end - x.start) / g.width() : 1.0;
    const double ratioY = g.height() > 0 ? double(y.end - y.start) / g.height() : 1.0;

    for (const Control& control : m_controls) {
        // A control destroyed since it was registered leaves a null QPointer and is skipped.
        if (!control.window)
            continue;
        QRect target = control.rect;
        // Example: a group 200 wide stretched to 300 gives a ratio of 1.5. A control at x 40 and
        // 60 wide moves to x 60 and becomes 90 wide, or stays 60 wide under kKeepWidth.
        if (ratioX != 1.0) {
            const int width =
                (control.keepSize & kKeepWidth) ? target.width() : int(std::trunc(target.width() * ratioX));
            target.setRect(int(std::trunc(target.x() * ratioX)), target.y(), width, target.height());
        }
        if (ratioY != 1.0) {
            const int height =
                (control.keepSize & kKeepHeight) ? target.height() : int(std::trunc(target.height() * ratioY));
            target.setRect(target.x(), int(std::trunc(target.y() * ratioY)), target.width(), height);
        }
        target.translate(x.start, y.start);
        // Only controls whose geometry would change are queued on the batch.
        if (control.window->geometry() != target)
            batch.Defer(control.window, target.x(), target.y(), target.width(), target.height());
    }
}

void CSizer::CollectClipControls(QList<QWidget*>& controls) const
{
    for (const Control& control : m_controls) {
        if (control.clip && control.window)
            controls.append(control.window);
    }
}
