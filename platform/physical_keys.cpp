#include "platform/physical_keys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After Qt's headers: Xlib defines names (KeyPress, None) that Qt uses.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
// Sources compiled after this one in a batch use Status as a name of their own.
#undef Status

#include <cstdlib>

namespace {

// Older answers are not taken: the question is asked again and its answer waited for.
constexpr qint64 kFreshAnswerMs = 50;

QNativeInterface::QX11Application* X11Application()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

PhysicalCancelKeys CancelKeysOf(Display* display, const uint8_t* keys)
{
    const auto isDown = [&](KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        return code != 0 && ((keys[code / 8] >> (code % 8)) & 1) != 0;
    };
    return PhysicalCancelKeys {isDown(XK_Escape), isDown(XK_Alt_L) || isDown(XK_Alt_R)};
}

}  // namespace

PhysicalKeyQuery::~PhysicalKeyQuery()
{
    // An answer nobody takes would stay queued in the connection until the program ends.
    QNativeInterface::QX11Application* x11 = m_pending ? X11Application() : nullptr;
    if (x11 && x11->connection())
        xcb_discard_reply(x11->connection(), m_sequence);
}

std::optional<PhysicalCancelKeys> PhysicalKeyQuery::Ask()
{
    QNativeInterface::QX11Application* x11 = X11Application();
    if (!x11 || !x11->display() || !x11->connection())
        return std::nullopt;
    if (m_pending)
        TakeReply(false);
    if (!m_answer || !m_answerAge.isValid() || m_answerAge.elapsed() > kFreshAnswerMs) {
        if (!m_pending || m_sinceSent.elapsed() > kFreshAnswerMs) {
            if (m_pending)
                TakeReply(true);  // its answer would be too old: the next one is waited for
            Send();
        }
        TakeReply(true);
        return m_answer;
    }
    if (!m_pending)
        Send();
    return m_answer;
}

void PhysicalKeyQuery::Send()
{
    xcb_connection_t* connection = X11Application()->connection();
    m_sequence = xcb_query_keymap(connection).sequence;
    xcb_flush(connection);
    m_pending = true;
    m_sinceSent.start();
}

bool PhysicalKeyQuery::TakeReply(bool wait)
{
    QNativeInterface::QX11Application* x11 = X11Application();
    xcb_connection_t* connection = x11->connection();
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (wait) {
        reply = xcb_query_keymap_reply(connection, xcb_query_keymap_cookie_t {m_sequence}, &error);
    } else if (xcb_poll_for_reply(connection, m_sequence, &reply, &error) == 0) {
        return false;
    }
    m_pending = false;
    std::free(error);
    if (!reply)
        return false;
    m_answer = CancelKeysOf(x11->display(), static_cast<xcb_query_keymap_reply_t*>(reply)->keys);
    m_answerAge = m_sinceSent;
    std::free(reply);
    return true;
}
