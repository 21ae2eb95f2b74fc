#pragma once

#include <QEvent>
#include <QtGlobal>

// A window message delivered as a Qt event: controls that "send a message" to a window they were
// given send this event to it, and the receiver reads the message number and its parameters.
struct WindowMessageEvent : QEvent {
    static const QEvent::Type kType;
    // A command chosen in a control: wParam holds its number.
    static constexpr unsigned kCommand = 0x0111;
    WindowMessageEvent(unsigned message, quintptr wParam, qintptr lParam)
        : QEvent(kType), message(message), wParam(wParam), lParam(lParam)
    {
    }
    unsigned message;
    quintptr wParam;
    qintptr lParam;
};
