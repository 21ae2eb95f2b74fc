/*
 * Defines the shared run state and the lock that serialises runs: a held flag under a plain mutex,
 * with a condition variable waking one waiter on release.
 */
#include "script_state.h"

#include <atomic>
#include <cstdint>

ScriptItemInfo CurrentScriptItem;
ScriptOutputTexts ScriptOutputs;
ScriptRunMutex ScriptRunLock;

namespace {

// Kept atomic so tests can change the timeout while other threads read it.
std::atomic<std::int64_t> g_runLockTimeoutMs {kDefaultScriptRunLockTimeout.count()};

}  // namespace

void SetScriptRunLockTimeout(std::chrono::milliseconds timeout)
{
    g_runLockTimeoutMs.store(timeout.count());
}

std::chrono::milliseconds ScriptRunLockTimeout()
{
    return std::chrono::milliseconds(g_runLockTimeoutMs.load());
}

bool ScriptRunMutex::try_lock()
{
    const std::lock_guard guard(m_mutex);
    if (m_held)
        return false;
    m_held = true;
    return true;
}

bool ScriptRunMutex::try_lock_for(std::chrono::milliseconds limit)
{
    std::unique_lock guard(m_mutex);
    // The predicate guards against spurious wakeups; the call gives false when the lock is still
    // held at the limit.
    if (!m_released.wait_for(guard, limit, [this] { return !m_held; }))
        return false;
    m_held = true;
    return true;
}

void ScriptRunMutex::unlock()
{
    {
        const std::lock_guard guard(m_mutex);
        m_held = false;
    }
    m_released.notify_one();
}
