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
    if (frame.isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint))
        frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    return frame;
}

QSize RoomForWindow(const QWidget* window, const QRect& workArea)
{
    return workArea.size().shrunkBy(FrameOfWindow(window));
}
