#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// The frame the window system puts around a top-level window. Before the window is first mapped the
// window system may not have told it: a title bar of the style's height and thin borders are assumed then.
QMargins FrameOfWindow(const QWidget* window);

// The size a top-level window may take in the work area, its frame left outside.
QSize RoomForWindow(const QWidget* window, const QRect& workArea);
