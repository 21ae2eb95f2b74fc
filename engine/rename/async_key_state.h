#pragma once

#include "engine/rename/key_state.h"

#include <QObject>

// The cancel keys as the application's key tracker sees them, plus what the tracker does not keep:
// whether a key went down since it was last asked, so that a press and release that both fall
// between two polls still counts.
class AsyncKeyState : public QObject, public IKeyState {
public:
    AsyncKeyState();
    ~AsyncKeyState() override;

    bool IsKeyDown(CancelKey key) override;
    bool TakeKeyPress(CancelKey key) override;
    void WaitBriefly() override;
    std::chrono::milliseconds LongestReleaseWait() const override { return m_longestReleaseWait; }
    void SetLongestReleaseWait(std::chrono::milliseconds wait) { m_longestReleaseWait = wait; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_escapePressed = false;
    bool m_altPressed = false;
    std::chrono::milliseconds m_longestReleaseWait = IKeyState::LongestReleaseWait();
};
