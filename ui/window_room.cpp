#include "window_room.h"

#include <QStyle>
#include <QWidget>
#include <QWindow>

QSize RoomForWindow(const QWidget* window, const QRect& workArea)
{
    QSize room = workArea.size();
    if (const QWindow* handle = window->windowHandle()) {
        QMargins frame = handle->frameMargins();
        if (frame.isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint))
            frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
        room = room.shrunkBy(frame);
    }
    return room;
}
