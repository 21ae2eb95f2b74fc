#include "script_state.h"

#include <atomic>
#include <cstdint>

ScriptItemInfo CurrentScriptItem;
ScriptOutputTexts ScriptOutputs;
std::timed_mutex ScriptRunLock;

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
