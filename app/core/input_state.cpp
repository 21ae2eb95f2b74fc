/*
 * Answers questions about keys, idle time and desktop state, with keys given as the virtual-key
 * numbers of key_state.h. Shift, Ctrl and Alt are read from the window system when a GUI
 * application exists. Every other key, and the time of the last input, comes from KeyStateTracker,
 * so those answers stay false or 0 until its filter is installed. Desktop checks the code cannot
 * answer return false.
 */
#include "app/core/input_state.h"

#include "app/core/key_state.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeySequence>

namespace {

bool hasGui()
{
    // True only for a QGuiApplication; a plain QCoreApplication, or none at all, sends callers to
    // the tracker or skips the accessibility check.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

bool IsKeyDown(int virtualKey)
{
    // Only the modifiers are asked of the display server, a round trip each time; other keys come from
    // the key events.
    const bool modifier =
        virtualKey == VirtualKey::Shift || virtualKey == VirtualKey::Control || virtualKey == VirtualKey::Menu;
    // Without a GUI the modifiers also come from the tracker, which sets them from key events.
    if (modifier && hasGui()) {
        const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
        switch (virtualKey) {
        case VirtualKey::Shift:
            return modifiers & Qt::ShiftModifier;
        case VirtualKey::Control:
            return modifiers & Qt::ControlModifier;
        default:
            return modifiers & Qt::AltModifier;
        }
    }
    return KeyStateTracker::instance().isKeyDown(virtualKey);
}

bool ModifiersMatch(unsigned flags)
{
    // Each bit is compared both ways: flags 3 asks for Ctrl and Shift down and Alt up, and flags 0
    // asks for all three up.
    return IsKeyDown(VirtualKey::Control) == bool(flags & 1) && IsKeyDown(VirtualKey::Shift) == bool(flags & 2)
           && IsKeyDown(VirtualKey::Menu) == bool(flags & 4);
}

bool IsNavigationKeyDown(unsigned flags)
{
    if ((flags & 1)
        && (IsKeyDown(VirtualKey::Right) || IsKeyDown(VirtualKey::Left) || IsKeyDown(VirtualKey::Home)
            || IsKeyDown(VirtualKey::End)))
        return true;
    // Flags 3 checks both groups; flags 0 always gives false.
    return (flags & 2)
           && (IsKeyDown(VirtualKey::PageDown) || IsKeyDown(VirtualKey::Down) || IsKeyDown(VirtualKey::Up)
               || IsKeyDown(VirtualKey::PageUp));
}

QString GetKeyNameText(int virtualKey, bool /*extended: the key names here carry no scan codes*/)
{
    // Each listed Qt key is converted to its virtual key until one matches, so 0x25 finds
    // Key_Left; Return is listed and Enter is not, so 0x0D is named as Return.
    for (int qtKey : {int(Qt::Key_Escape),  int(Qt::Key_Tab),    int(Qt::Key_Backspace), int(Qt::Key_Return),
                      int(Qt::Key_Insert),  int(Qt::Key_Delete), int(Qt::Key_Pause),     int(Qt::Key_Home),
                      int(Qt::Key_End),     int(Qt::Key_Left),   int(Qt::Key_Up),        int(Qt::Key_Right),
                      int(Qt::Key_Down),    int(Qt::Key_PageUp), int(Qt::Key_PageDown),  int(Qt::Key_Shift),
                      int(Qt::Key_Control), int(Qt::Key_Alt),    int(Qt::Key_CapsLock),  int(Qt::Key_Space)}) {
        if (KeyStateTracker::virtualKeyOfQtKey(qtKey) == virtualKey)
            return QKeySequence(qtKey).toString(QKeySequence::NativeText);
    }
    // Digits and capital letters share their codes with Qt's keys, and 0x70 to 0x87 map onto
    // Key_F1 to Key_F24: 0x72 gives Key_F3.
    const bool plain = (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z');
    if (plain || (virtualKey >= 0x70 && virtualKey <= 0x87)) {
        const int qtKey = plain ? virtualKey : int(Qt::Key_F1) + (virtualKey - 0x70);
        return QKeySequence(qtKey).toString(QKeySequence::NativeText);
    }
    return {};
}

qint64 GetLastInputTick()
{
    return KeyStateTracker::instance().lastInputTick();
}

qint64 GetIdleMilliseconds()
{
    // Both values are milliseconds of the same monotonic clock; before any input the tick is 0 and
    // the result is the whole clock reading.
    return QDeadlineTimer::current().deadline() - GetLastInputTick();
}

bool IsHighContrastOn()
{
    for (const char* variable : {"GTK_THEME", "QT_STYLE_OVERRIDE", "XDG_CURRENT_THEME"}) {
        // The word may appear anywhere in any of the three variables, in any case.
        if (qEnvironmentVariable(variable).contains(QStringLiteral("contrast"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool IsNarratorRunning()
{
    return false;
}

bool IsScreenReaderActive(bool includeNarrator)
{
    return (hasGui() && QAccessible::isActive()) || (includeNarrator && IsNarratorRunning());
}

bool IsScreenSaverRunning()
{
    return false;
}

bool IsWorkstationLocked()
{
    return false;
}

bool IsWow64()
{
    return false;
}

bool BlockShutdownWithReason(const QString& /*reason*/)
{
    return false;
}

bool UnblockShutdown()
{
    return false;
}

void PumpDialogMessages()
{
    // Returns once the events already queued are handled; it does not wait for new ones.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
