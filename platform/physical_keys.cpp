#include "platform/physical_keys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After Qt's headers: Xlib defines names (KeyPress, None) that Qt uses.
#include <X11/Xlib.h>
#include <X11/keysym.h>
// Sources compiled after this one in a batch use Status as a name of their own.
#undef Status

#include <array>

namespace {

Display* X11Display()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

}  // namespace

std::optional<PhysicalCancelKeys> QueryPhysicalCancelKeys()
{
    Display* display = X11Display();
    if (!display)
        return std::nullopt;
    std::array<char, 32> keys {};
    XQueryKeymap(display, keys.data());
    const auto isDown = [&](KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        return code != 0 && ((static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1) != 0;
    };
    return PhysicalCancelKeys {isDown(XK_Escape), isDown(XK_Alt_L) || isDown(XK_Alt_R)};
}
