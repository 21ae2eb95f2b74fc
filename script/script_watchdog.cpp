#include "script_watchdog.h"

#include "script_isolate_data.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ScriptWatchdog {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollInterval{20};

struct WatchState
{
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool stopping = false;
    v8::Isolate* watched = nullptr;
    bool paused = false;
    Clock::time_point deadline;
    std::chrono::milliseconds limit = kDefaultTimeLimit;
};

// Never destroyed: a program that exits without stopping the engine must not end in std::terminate
// over a thread that is still joinable.
WatchState& State()
{
    static WatchState* const state = new WatchState;
    return *state;
}

void Watch()
{
    WatchState& state = State();
    std::unique_lock lock(state.mutex);
    while (!state.stopping) {
        state.wake.wait_for(lock, kPollInterval);
        if (state.watched && !state.paused && Clock::now() >= state.deadline) {
            if (ScriptIsolateData* data = GetScriptIsolateData(state.watched))
                data->stopReason = ScriptStopReason::TimeLimit;
            state.watched->TerminateExecution();
            state.watched = nullptr;
        }
    }
}

}  // namespace

void Start()
{
    WatchState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.thread.joinable())
        return;
    state.stopping = false;
    state.thread = std::thread(Watch);
}

void Stop()
{
    WatchState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (!state.thread.joinable())
            return;
        state.stopping = true;
    }
    state.wake.notify_all();
    state.thread.join();
}

void SetTimeLimit(std::chrono::milliseconds limit)
{
    std::lock_guard lock(State().mutex);
    State().limit = limit;
}

std::chrono::milliseconds TimeLimit()
{
    std::lock_guard lock(State().mutex);
    return State().limit;
}

void Arm(v8::Isolate* isolate)
{
    WatchState& state = State();
    std::lock_guard lock(state.mutex);
    state.watched = isolate;
    state.paused = false;
    state.deadline = Clock::now() + state.limit;
}

void Disarm()
{
    WatchState& state = State();
    std::lock_guard lock(state.mutex);
    state.watched = nullptr;
}

PauseScope::PauseScope()
{
    WatchState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.watched || state.paused)
        return;
    state.paused = true;
    m_paused = true;
    m_left = state.deadline - Clock::now();
}

PauseScope::~PauseScope()
{
    if (!m_paused)
        return;
    WatchState& state = State();
    std::lock_guard lock(state.mutex);
    state.paused = false;
    state.deadline = Clock::now() + m_left;
}

}  // namespace ScriptWatchdog
