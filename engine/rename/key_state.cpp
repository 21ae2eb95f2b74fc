#include "engine/rename/key_state.h"

#include <chrono>

namespace {

// A release that never reaches the key tracker (focus moved to another program while the key was
// held) must not freeze the window.
constexpr std::chrono::seconds kLongestReleaseWait{2};

}  // namespace

KeyReleaseGuard::KeyReleaseGuard(IKeyState& keys, CancelKey key) : m_keys(keys), m_key(key)
{
    WaitForRelease();
    m_keys.TakeKeyPress(m_key);
}

KeyReleaseGuard::~KeyReleaseGuard()
{
    WaitForRelease();
}

void KeyReleaseGuard::WaitForRelease()
{
    const auto deadline = std::chrono::steady_clock::now() + kLongestReleaseWait;
    while (m_keys.IsKeyDown(m_key) && std::chrono::steady_clock::now() < deadline)
        m_keys.WaitBriefly();
}
