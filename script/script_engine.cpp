#include "script_engine.h"

#include "script_isolate_table.h"
#include "script_platform.h"
#include "script_watchdog.h"

#include <v8-initialization.h>

#include <atomic>
#include <memory>

namespace {

std::atomic<bool> g_engineReady {false};
// V8 cannot be initialised a second time in one process.
bool g_engineStopped = false;
std::unique_ptr<v8::Platform> g_platform;

}  // namespace

void StartScriptEngine()
{
    if (g_engineReady || g_engineStopped)
        return;
    v8::V8::InitializeICU();
    // A script has no use for WebAssembly, whose memories would escape the isolate's heap limit.
    v8::V8::SetFlagsFromString("--no-expose-wasm");
    g_platform = NewScriptPlatform();
    v8::V8::InitializePlatform(g_platform.get());
    v8::V8::Initialize();
    ScriptWatchdog::Start();
    g_engineReady = true;
    CurrentScriptIsolate();
}

void StopScriptEngine()
{
    if (!g_engineReady)
        return;
    ReleaseThreadIsolate();
    ScriptWatchdog::Stop();
    g_engineReady = false;
    g_engineStopped = true;
    v8::V8::Dispose();
    v8::V8::DisposePlatform();
    g_platform.reset();
}

bool IsScriptEngineReady()
{
    return g_engineReady;
}
