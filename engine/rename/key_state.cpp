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
    while (m_keys.IsKeyDown(m_key))
        m_keys.WaitBriefly();
}
