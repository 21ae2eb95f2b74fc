/*
 * Applies one of three moves (hide, show or offset) to a dialog's direct, non-window children
 * picked by a ChildMoveRequest. With useIncludeList only listed ids are touched; otherwise a child
 * is touched unless its id is excluded or it misses a non-empty area, and its id is then appended
 * to the include list, cleared first. Hiding parks controls 4000 pixels down and showing moves
 * them back up by the same amount.
 */
#include "ui/child_mover.h"

#include "ui/control_ids.h"

#include <QWidget>

namespace {

constexpr int kParkingDistance = 4000;

void touch(QWidget* child, const ChildMoveRequest& request)
{
    switch (request.mode) {
    case ChildMoveRequest::kHide:
        child->hide();
        child->move(child->pos() + QPoint(0, kParkingDistance));
        break;
    case ChildMoveRequest::kShow:
        child->move(child->pos() - QPoint(0, kParkingDistance));
        child->show();
        break;
    case ChildMoveRequest::kOffset:
        child->move(child->pos() + QPoint(request.dx, request.dy));
        break;
    // Any other mode touches nothing.
    default:
        break;
    }
}

bool runInArea(QWidget* dialog, int areaControlId, int mode)
{
    const QWidget* areaControl = FindControl(dialog, areaControlId);
    if (!areaControl)
        return false;
    ChildMoveRequest request;
    // The area is the area control's geometry as it stands at this call.
    request.area = areaControl->geometry();
    request.mode = mode;
    request.dialog = dialog;
    RunChildMover(request);
    return true;
}

}  // namespace

void RunChildMover(ChildMoveRequest& request)
{
    if (!request.dialog)
        return;
    // Outside include-list mode the list is an output, so ids left from an earlier call are
    // dropped.
    if (request.includeList && !request.useIncludeList)
        request.includeList->clear();
    const QList<QWidget*> children = request.dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow())
            continue;
        const int id = ControlId(child);
        if (request.useIncludeList) {
            // In this mode a null include list lets every child through.
            if (request.includeList && !request.includeList->contains(id))
                continue;
        } else {
            if (request.excludeList && request.excludeList->contains(id))
                continue;
            // An empty area selects every child that is not excluded.
            if (!request.area.isEmpty() && !request.area.intersects(child->geometry()))
                continue;
            if (request.includeList)
                request.includeList->append(id);
        }
        touch(child, request);
    }
}

bool HideControlsInArea(QWidget* dialog, int areaControlId)
{
    return runInArea(dialog, areaControlId, ChildMoveRequest::kHide);
}

bool ShowControlsInArea(QWidget* dialog, int areaControlId)
{
    return runInArea(dialog, areaControlId, ChildMoveRequest::kShow);
}

void OffsetControls(QWidget* dialog, const QList<int>& ids, int dx, int dy)
{
    // The ids are copied because the request takes a non-const list pointer.
    QList<int> include = ids;
    ChildMoveRequest request;
    request.mode = ChildMoveRequest::kOffset;
    request.dialog = dialog;
    request.dx = dx;
    request.dy = dy;
    request.includeList = &include;
    request.useIncludeList = true;
    RunChildMover(request);
}

void OffsetControlsInRect(QWidget* dialog, const QRect& rect, int dx, int dy, QList<int>* includeList,
                          const QList<int>* excludeList)
{
    ChildMoveRequest request;
    request.area = rect;
    request.mode = ChildMoveRequest::kOffset;
    request.dialog = dialog;
    request.dx = dx;
    request.dy = dy;
    request.includeList = includeList;
    request.excludeList = excludeList;
    RunChildMover(request);
}
