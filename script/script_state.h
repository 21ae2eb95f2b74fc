#pragma once

#include "script_item_info.h"

#include <QString>

#include <chrono>
#include <mutex>

// Process-wide state that every script run shares. Only a run holding ScriptRunLock writes
// CurrentScriptItem and ScriptOutputs; the script's variables and functions read them during that run.

struct ScriptOutputTexts {
    QString newName;
    QString newExt;
    QString newLocation;
};

extern ScriptItemInfo CurrentScriptItem;
extern ScriptOutputTexts ScriptOutputs;
extern std::timed_mutex ScriptRunLock;

// How long a run waits for another thread's run before it fails; tests shorten it.
inline constexpr std::chrono::milliseconds kDefaultScriptRunLockTimeout {5000};
void SetScriptRunLockTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds ScriptRunLockTimeout();
