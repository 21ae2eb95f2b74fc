#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The size a top-level window may take in the work area, its frame left outside. Before the window is
// first mapped the window system may not have told it its frame: a title bar of the style's height is
// left for it then.
QSize RoomForWindow(const QWidget* window, const QRect& workArea);
