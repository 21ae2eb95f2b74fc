#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Hides, shows or shifts groups of a dialog's controls in one pass, to fold panels away and back.
// Hidden controls also move 4,000 pixels down, out of every area, and come back up when shown.
struct ChildMoveRequest {
    enum Mode { kShow = 1, kHide = 2, kOffset = 3 };

    QRect area;  // dialog client coordinates; an empty area filters nothing
    int mode = kOffset;
    QWidget* dialog = nullptr;
    int dx = 0;
    int dy = 0;
    QList<int>* includeList = nullptr;
    const QList<int>* excludeList = nullptr;
    // true: only the include list's controls are touched; false: the include list, when given,
    // collects the ids of the controls touched.
    bool useIncludeList = false;
};

void RunChildMover(ChildMoveRequest& request);
// False when the dialog has no control of that id.
bool HideControlsInArea(QWidget* dialog, int areaControlId);
bool ShowControlsInArea(QWidget* dialog, int areaControlId);
void OffsetControls(QWidget* dialog, const QList<int>& ids, int dx, int dy);
void OffsetControlsInRect(QWidget* dialog, const QRect& rect, int dx, int dy, QList<int>* includeList,
                          const QList<int>* excludeList);
