#include "script_state.h"

ScriptItemInfo CurrentScriptItem;
ScriptOutputTexts ScriptOutputs;
std::timed_mutex ScriptRunLock;
