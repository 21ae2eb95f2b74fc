#include "script_isolate_table.h"

#include "script_engine.h"
#include "script_isolate_data.h"
#include "script_isolate_limits.h"

#include <array>
#include <memory>
#include <mutex>

namespace {

struct IsolateSlot {
    v8::Isolate* isolate = nullptr;
    std::unique_ptr<ScriptIsolateData> data;
};

struct ScriptIsolateTable {
    std::mutex mutex;
    std::array<IsolateSlot, kScriptIsolateSlots> entries;
};

ScriptIsolateTable g_table;

// Gives the slot back when a thread ends without releasing it.
struct ThreadSlotIndex {
    int index = -1;
    ~ThreadSlotIndex()
    {
        if (index >= 0)
            ReleaseThreadIsolate();
    }
};

thread_local ThreadSlotIndex t_slotIndex;

}  // namespace

v8::Isolate* CurrentScriptIsolate()
{
    if (!IsScriptEngineReady())
        return nullptr;
    std::lock_guard lock(g_table.mutex);
    const int index = t_slotIndex.index;
    if (index >= 0 && g_table.entries[index].isolate)
        return g_table.entries[index].isolate;
    for (int i = 0; i < kScriptIsolateSlots; ++i) {
        IsolateSlot& slot = g_table.entries[i];
        if (slot.isolate)
            continue;
        slot.data = std::make_unique<ScriptIsolateData>();
        slot.isolate = NewLimitedIsolate(*slot.data);
        t_slotIndex.index = i;
        return slot.isolate;
    }
    return nullptr;
}

void ReleaseThreadIsolate()
{
    const int index = t_slotIndex.index;
    if (index < 0)
        return;
    IsolateSlot released;
    {
        std::lock_guard lock(g_table.mutex);
        IsolateSlot& slot = g_table.entries[index];
        // Disposing an entered isolate would pull it from under its own scopes.
        if (slot.isolate && v8::Isolate::GetCurrent() == slot.isolate)
            return;
        // Once free the slot may go to another thread: this one's end must not release that one's.
        t_slotIndex.index = -1;
        if (!slot.isolate)
            return;
        released = std::move(slot);
        slot = IsolateSlot();
    }
    // After the engine has stopped V8 is gone; the isolate goes with the process.
    if (IsScriptEngineReady())
        released.isolate->Dispose();
}

int CurrentScriptIsolateSlot()
{
    std::lock_guard lock(g_table.mutex);
    const int index = t_slotIndex.index;
    return index >= 0 && g_table.entries[index].isolate ? index : -1;
}

void CancelScriptIsolate(int slot)
{
    if (slot < 0 || slot >= kScriptIsolateSlots)
        return;
    std::lock_guard lock(g_table.mutex);
    IsolateSlot& target = g_table.entries[slot];
    if (!target.isolate)
        return;
    target.data->cancelled = true;
    target.data->stopReason = ScriptStopReason::Cancelled;
    target.isolate->TerminateExecution();
}
