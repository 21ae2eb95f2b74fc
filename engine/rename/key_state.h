#pragma once

#include <chrono>

enum class CancelKey { Escape, Alt };

// The asynchronous state of the keys that end long loops.
class IKeyState {
public:
    virtual ~IKeyState() = default;
    virtual bool IsKeyDown(CancelKey key) = 0;
    // True when the key went down since the last call for it; the mark is cleared.
    virtual bool TakeKeyPress(CancelKey key) = 0;
    // Lets pending input arrive while a loop waits for a release.
    virtual void WaitBriefly() = 0;
    // A release that never reaches the key tracker (focus moved to another program while the key was
    // held) must not freeze the window: waiting for one ends after this long.
    virtual std::chrono::milliseconds LongestReleaseWait() const { return std::chrono::seconds(2); }
};

// Waits while its key is held, at construction and again at destruction, so that a key still held
// from starting a command neither cancels the loop at once nor reaches the window after it. A press
// that was held from before is forgotten, so only a new press cancels.
class KeyReleaseGuard {
public:
    static KeyReleaseGuard ForEscape(IKeyState& keys) { return KeyReleaseGuard(keys, CancelKey::Escape); }
    static KeyReleaseGuard ForAlt(IKeyState& keys) { return KeyReleaseGuard(keys, CancelKey::Alt); }
    KeyReleaseGuard(IKeyState& keys, CancelKey key);
    ~KeyReleaseGuard();
    KeyReleaseGuard(const KeyReleaseGuard&) = delete;
    KeyReleaseGuard& operator=(const KeyReleaseGuard&) = delete;

private:
    void WaitForRelease();

    IKeyState& m_keys;
    CancelKey m_key;
};
