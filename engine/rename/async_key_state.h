#pragma once

#include "engine/rename/key_state.h"
#include "platform/physical_keys.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

// The cancel keys as the display server sees them where it can be asked, else as the application's key
// tracker does, plus whether a key went down since it was last asked, so that a press and release that
// both fall between two polls still counts.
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
    // The display server's last answer for both keys, kept a few milliseconds: a walk asks after every item.
    PhysicalKeyQuery m_physicalKeys;
    QElapsedTimer m_physicalSince;
    std::optional<PhysicalCancelKeys> m_physical;
    std::chrono::milliseconds m_longestReleaseWait = IKeyState::LongestReleaseWait();
};
