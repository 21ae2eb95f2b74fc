#include "window_room.h"

#include <QStyle>
#include <QWidget>
#include <QWindow>

QMargins FrameOfWindow(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle)
        return {};
    QMargins frame = handle->frameMargins();
    if (frame.isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Not framed yet: a title bar, and the thin border and bottom handle window managers draw.
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        frame = QMargins(1, title, 1, title / 4);
    }
    return frame;
}

QSize RoomForWindow(const QWidget* window, const QRect& workArea)
{
    return workArea.size().shrunkBy(FrameOfWindow(window));
}
