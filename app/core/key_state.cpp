/*
 * Keeps a table of which virtual keys are down and when input last arrived, filled in by an event
 * filter on the application. Key events are translated from Qt key codes through
 * virtualKeyOfQtKey. Deactivating the application or a window clears the table. Queries only read
 * the table, so they reflect events the event loop has already delivered.
 */
#include "app/core/key_state.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <algorithm>
#include <iterator>

KeyStateTracker& KeyStateTracker::instance()
{
    // Created on first use and never destroyed, so the reference stays valid to the end of the
    // program.
    static KeyStateTracker* tracker = new KeyStateTracker;
    return *tracker;
}

void KeyStateTracker::install()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Removing the filter first keeps repeated calls from filtering each event twice.
        app->removeEventFilter(&instance());
        app->installEventFilter(&instance());
    }
}

bool KeyStateTracker::isKeyDown(int virtualKey) const
{
    // Index 0, which virtualKeyOfQtKey returns for unmapped keys, is never set, so it always reads
    // as up.
    return virtualKey > 0 && virtualKey < 256 && m_down[virtualKey];
}

qint64 KeyStateTracker::lastInputTick() const
{
    return m_lastInput;
}

void KeyStateTracker::setKey(int virtualKey, bool down)
{
    if (virtualKey > 0 && virtualKey < 256)
        m_down[virtualKey] = down;
}

int KeyStateTracker::virtualKeyOfQtKey(int qtKey)
{
    // Qt's codes for digits and capital letters equal their ASCII codes, which the virtual keys
    // use too.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return VirtualKey::Shift;
    case Qt::Key_Control:
        return VirtualKey::Control;
    case Qt::Key_Alt:
        return VirtualKey::Menu;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Escape:
        return VirtualKey::Escape;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return VirtualKey::PageUp;
    case Qt::Key_PageDown:
        return VirtualKey::PageDown;
    case Qt::Key_End:
        return VirtualKey::End;
    case Qt::Key_Home:
        return VirtualKey::Home;
    case Qt::Key_Left:
        return VirtualKey::Left;
    case Qt::Key_Up:
        return VirtualKey::Up;
    case Qt::Key_Right:
        return VirtualKey::Right;
    case Qt::Key_Down:
        return VirtualKey::Down;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}

bool KeyStateTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A held key sends auto-repeated releases and presses; the releases are skipped, so the
        // key stays down until the real release.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Every widget up the chain sees the same event; the first sighting is enough.
        if (!key->isAutoRepeat() || event->type() == QEvent::KeyPress)
            setKey(virtualKeyOfQtKey(key->key()), event->type() == QEvent::KeyPress);
        // Repeats and keys without a virtual key still count as input.
        m_lastInput = QDeadlineTimer::current().deadline();
        break;
    }
    // Mouse button releases do not count as input.
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        m_lastInput = QDeadlineTimer::current().deadline();
        break;
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowDeactivate:
        // Key events go to the active window. One that closed on a key's press, or lost the keyboard to
        // another, never hears of the release: a key held across the change counts as up.
        std::fill(std::begin(m_down), std::end(m_down), 0);
        break;
    default:
        break;
    }
    // The base filter passes every event on, so watching never swallows input.
    return QObject::eventFilter(watched, event);
}
