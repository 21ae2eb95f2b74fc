#pragma once

#include "script_item_info.h"

#include <QString>

#include <chrono>
#include <mutex>

// Process-wide state that every script run shares. Only a run holding ScriptRunLock writes
// CurrentScriptItem and ScriptOutputs; the script's variables and functions read them during that run.

struct ScriptOutputTexts
{
    QString newName;
    QString newExt;
    QString newLocation;
};

extern ScriptItemInfo CurrentScriptItem;
extern ScriptOutputTexts ScriptOutputs;
extern std::timed_mutex ScriptRunLock;

inline constexpr std::chrono::seconds kScriptRunLockTimeout{5};
