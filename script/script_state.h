#pragma once

#include "script_item_info.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>

// Process-wide state that every script run shares. Only a run holding ScriptRunLock writes
// CurrentScriptItem and ScriptOutputs; the script's variables and functions read them during that run.

struct ScriptOutputTexts {
    QString newName;
    QString newExt;
    QString newLocation;
};

// Serialises runs; a second thread waits for it with a time limit. Built on a condition variable because
// std::timed_mutex waits through pthread_mutex_clocklock, which ThreadSanitizer does not follow, so every
// run of a waiting thread would be reported as a race.
class ScriptRunMutex {
public:
    bool try_lock();
    bool try_lock_for(std::chrono::milliseconds limit);
    void unlock();

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
};

extern ScriptItemInfo CurrentScriptItem;
extern ScriptOutputTexts ScriptOutputs;
extern ScriptRunMutex ScriptRunLock;

// How long a run waits for another thread's run before it fails; tests shorten it.
inline constexpr std::chrono::milliseconds kDefaultScriptRunLockTimeout {5000};
void SetScriptRunLockTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds ScriptRunLockTimeout();
