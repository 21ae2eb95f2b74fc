#pragma once

#include <QByteArray>
#include <QStringList>

#include <v8-array-buffer.h>
#include <v8-isolate.h>

#include <atomic>
#include <memory>
#include <set>

// Why the host stopped a script; read after the run to word the error.
enum class ScriptStopReason { None, TimeLimit, HeapLimit, Cancelled };

// What the host keeps per isolate: the libraries already included (keys lower-cased in ASCII), whether
// the two preloaded libraries are in (or found missing), and why the host last stopped a script in it.
struct ScriptIsolateData {
    using IncludeOnceSet = std::set<QByteArray>;

    IncludeOnceSet includeOnce;
    IncludeOnceSet includesRunning;  // breaks a library that includes itself
    QStringList missingLibraries;
    QStringList brokenLibraries;  // threw while loading; reported by the run that loaded them
    bool sugarLoaded = false;
    bool dateLoaded = false;
    std::atomic<ScriptStopReason> stopReason {ScriptStopReason::None};
    std::atomic<bool> cancelled {false};
    std::unique_ptr<v8::ArrayBuffer::Allocator> allocator;
    v8::Isolate* isolate = nullptr;
};

inline constexpr uint32_t kScriptIsolateDataSlot = 1;

// The data of an isolate made by the host; null for any other isolate.
inline ScriptIsolateData* GetScriptIsolateData(v8::Isolate* isolate)
{
    return isolate ? static_cast<ScriptIsolateData*>(isolate->GetData(kScriptIsolateDataSlot)) : nullptr;
}
