/*
 * Answers whether the Escape or Alt cancel key is down by asking the display server through a
 * physical key query, reusing one answer for 10 ms, and falling back to the application's key
 * tracker when no answer comes. An application-wide event filter separately marks fresh,
 * non-repeated presses, which TakeKeyPress reads and clears.
 */
#include "engine/rename/async_key_state.h"

#include "app/core/desktop_services.h"
#include "app/core/input_state.h"
#include "app/core/key_state.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>

namespace {

constexpr qint64 kPhysicalAnswerMs = 10;

int VirtualKeyOf(CancelKey key)
{
    return key == CancelKey::Escape ? VirtualKey::Escape : VirtualKey::Menu;
}

}  // namespace

AsyncKeyState::AsyncKeyState()
{
    // The tracker is installed here because IsKeyDown falls back to it.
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
    // The key tracker misses a release that went to a window closed by the key's own press; the display
    // server does not. The tracker answers only where no display server can be asked.
    if (!m_physicalSince.isValid() || m_physicalSince.elapsed() >= kPhysicalAnswerMs) {
        m_physical = m_physicalKeys.Ask();
        m_physicalSince.start();
    }
    // An empty answer means the display server could not be asked.
    if (!m_physical)
        return KeyStateTracker::instance().isKeyDown(VirtualKeyOf(key));
    return key == CancelKey::Escape ? m_physical->escape : m_physical->alt;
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
    // The 5 ms sleep keeps a release wait from spinning while pending events are pumped.
    QThread::msleep(5);
}

bool AsyncKeyState::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<const QKeyEvent*>(event);
        // Auto-repeat is ignored, so a held key never counts as a new press.
        if (!keyEvent->isAutoRepeat() && keyEvent->key() == Qt::Key_Escape)
            m_escapePressed = true;
        else if (!keyEvent->isAutoRepeat() && keyEvent->key() == Qt::Key_Alt)
            m_altPressed = true;
    }
    return QObject::eventFilter(watched, event);
}
