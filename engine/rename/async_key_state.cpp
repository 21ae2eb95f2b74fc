#include "engine/rename/async_key_state.h"

#include "app/core/desktop_services.h"
#include "app/core/input_state.h"
#include "app/core/key_state.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>

namespace {

int VirtualKeyOf(CancelKey key)
{
    return key == CancelKey::Escape ? VirtualKey::Escape : VirtualKey::Menu;
}

}  // namespace

AsyncKeyState::AsyncKeyState()
{
    KeyStateTracker::install();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

AsyncKeyState::~AsyncKeyState()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool AsyncKeyState::IsKeyDown(CancelKey key)
{
    // The key events tell, which the long loops serve between their items: asking the display server
    // instead costs a round trip per item.
    return KeyStateTracker::instance().isKeyDown(VirtualKeyOf(key));
}

bool AsyncKeyState::TakeKeyPress(CancelKey key)
{
    bool& pressed = key == CancelKey::Escape ? m_escapePressed : m_altPressed;
    const bool wasPressed = pressed;
    pressed = false;
    return wasPressed;
}

void AsyncKeyState::WaitBriefly()
{
    PumpMessages(true);
    QThread::msleep(5);
}

bool AsyncKeyState::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<const QKeyEvent*>(event);
        if (!keyEvent->isAutoRepeat() && keyEvent->key() == Qt::Key_Escape)
            m_escapePressed = true;
        else if (!keyEvent->isAutoRepeat() && keyEvent->key() == Qt::Key_Alt)
            m_altPressed = true;
    }
    return QObject::eventFilter(watched, event);
}
