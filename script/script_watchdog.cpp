#include "script_watchdog.h"

#include "script_isolate_data.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ScriptWatchdog {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollInterval {20};

// Arming and disarming happen once per item of a batch, so they take no lock and read no clock: the
// watchdog notes when it first sees a run (one poll interval at most after it started) and measures from
// there.
struct WatchState {
    std::mutex mutex;  // the thread, and a termination while it happens
    std::condition_variable wake;
    std::thread thread;
    bool stopping = false;
    std::atomic<std::int64_t> limitMs {kDefaultTimeLimit.count()};

    std::atomic<v8::Isolate*> watched {nullptr};
    std::atomic<std::uint64_t> run {0};  // counts Arm calls, so a new run is told from the one before
    std::atomic<std::int64_t> runLimitMs {kDefaultTimeLimit.count()};
    std::atomic<bool> paused {false};
    std::atomic<bool> terminating {false};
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
    std::uint64_t seenRun = 0;
    Clock::time_point started;
    Clock::time_point lastPoll = Clock::now();
    while (!state.stopping) {
        state.wake.wait_for(lock, kPollInterval);
        const Clock::time_point now = Clock::now();
        v8::Isolate* const isolate = state.watched.load();
        const std::uint64_t run = state.run.load();
        if (isolate && run != seenRun) {
            seenRun = run;
            started = now;
        } else if (isolate && state.paused.load()) {
            started += now - lastPoll;  // time spent waiting for the user does not count
        }
        lastPoll = now;
        if (!isolate || now - started < std::chrono::milliseconds(state.runLimitMs.load()))
            continue;
        // Disarm either sees this flag and waits for the lock, or has cleared `watched` before it is read
        // again here; so a run that has been disarmed is never terminated.
        state.terminating.store(true);
        if (state.watched.load() == isolate && state.run.load() == run) {
            if (ScriptIsolateData* data = GetScriptIsolateData(isolate))
                data->stopReason = ScriptStopReason::TimeLimit;
            isolate->TerminateExecution();
            state.watched.store(nullptr);
        }
        state.terminating.store(false);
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
    State().limitMs.store(limit.count());
}

std::chrono::milliseconds TimeLimit()
{
    return std::chrono::milliseconds(State().limitMs.load());
}

void Arm(v8::Isolate* isolate)
{
    WatchState& state = State();
    state.paused.store(false);
    state.runLimitMs.store(state.limitMs.load());
    state.run.fetch_add(1);
    state.watched.store(isolate);
}

void Disarm()
{
    WatchState& state = State();
    state.watched.store(nullptr);
    if (state.terminating.load())
        std::lock_guard lock(state.mutex);
}

PauseScope::PauseScope()
{
    WatchState& state = State();
    if (!state.watched.load() || state.paused.load())
        return;
    state.paused.store(true);
    m_paused = true;
}

PauseScope::~PauseScope()
{
    if (m_paused)
        State().paused.store(false);
}

}  // namespace ScriptWatchdog
