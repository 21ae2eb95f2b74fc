#pragma once

#include <QObject>

// The keyboard as long loops ask it: which keys are down now and when the user last gave input.
// Fed by an event filter on the application; install it once the application exists.
// Keys are Windows virtual-key numbers (0x1B Escape, 0x12 Alt, 0x25 Left, ...), which stored
// data and callers use.
class KeyStateTracker : public QObject {
public:
    static KeyStateTracker& instance();
    // Starts watching the application's input; harmless when called again.
    static void install();

    bool isKeyDown(int virtualKey) const;
    // Milliseconds of the monotonic clock at the last key or mouse input; 0 before any.
    qint64 lastInputTick() const;

    // The virtual key of a Qt key, 0 for keys without one.
    static int virtualKeyOfQtKey(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyStateTracker() = default;
    void setKey(int virtualKey, bool down);

    quint8 m_down[256] = {};
    qint64 m_lastInput = 0;
};

namespace VirtualKey {
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12;  // Alt
constexpr int Escape = 0x1B;
constexpr int PageUp = 0x21;
constexpr int PageDown = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
}  // namespace VirtualKey
