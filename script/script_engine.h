#pragma once

// The V8 engine of the process: started once on the UI thread before any script runs, stopped after
// the last one. The UI thread's isolate takes slot 0.
void StartScriptEngine();
void StopScriptEngine();
bool IsScriptEngineReady();
