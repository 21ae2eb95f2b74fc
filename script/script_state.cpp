#include "script_state.h"

#include <atomic>
#include <cstdint>

ScriptItemInfo CurrentScriptItem;
ScriptOutputTexts ScriptOutputs;
ScriptRunMutex ScriptRunLock;

namespace {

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
    bool free = false;
    return m_held.compare_exchange_strong(free, true);
}

bool ScriptRunMutex::try_lock_for(std::chrono::milliseconds limit)
{
    std::unique_lock guard(m_mutex);
    m_waiting.fetch_add(1);
    // The count is up before the lock is tried, so an unlock that comes after the try sees a waiter and wakes it.
    const bool taken = m_released.wait_for(guard, limit, [this] { return try_lock(); });
    m_waiting.fetch_sub(1);
    return taken;
}

void ScriptRunMutex::unlock()
{
    m_held.store(false);
    if (m_waiting.load() == 0)
        return;
    {
        // A waiter between its try and its wait holds the mutex: taking it here means the notice reaches it.
        const std::lock_guard guard(m_mutex);
    }
    m_released.notify_one();
}
