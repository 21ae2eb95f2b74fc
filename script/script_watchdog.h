#pragma once

#include <chrono>

namespace v8 {
class Isolate;
}

// Stops a script run that outlives the time limit. Runs are serialised by ScriptRunLock, so the
// watchdog watches one run at a time.
namespace ScriptWatchdog {

inline constexpr std::chrono::milliseconds kDefaultTimeLimit {5000};

void Start();
void Stop();

// Applies to runs armed afterwards.
void SetTimeLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds TimeLimit();

// Watches `isolate` from now on until Disarm. Once Disarm has returned, the watchdog no longer
// terminates that run.
void Arm(v8::Isolate* isolate);
void Disarm();

// Time that the script spends waiting for the user (an alert) does not count.
class PauseScope {
public:
    PauseScope();
    ~PauseScope();
    PauseScope(const PauseScope&) = delete;
    PauseScope& operator=(const PauseScope&) = delete;

private:
    bool m_paused = false;
};

}  // namespace ScriptWatchdog
