#pragma once

#include "script_isolate_data.h"

#include <cstddef>

// Heap and array-buffer memory a single isolate may use before its script is stopped.
inline constexpr std::size_t kScriptHeapLimitBytes = std::size_t {256} << 20;
inline constexpr std::size_t kScriptArrayBufferLimitBytes = std::size_t {256} << 20;

// An isolate whose runaway memory use stops the script instead of the process; `data` is attached to
// it and must outlive it. Its stack limit fits the calling thread's stack.
v8::Isolate* NewLimitedIsolate(ScriptIsolateData& data);
