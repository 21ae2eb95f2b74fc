/*
 * Waits out a held cancel key at both ends of a guarded loop, each wait bounded by the key state's
 * longest release wait.
 */
#include "engine/rename/key_state.h"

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
    const auto deadline = std::chrono::steady_clock::now() + m_keys.LongestReleaseWait();
    while (m_keys.IsKeyDown(m_key) && std::chrono::steady_clock::now() < deadline)
        m_keys.WaitBriefly();
}
