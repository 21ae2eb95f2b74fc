#include "script_environment.h"

#include "script_functions.h"
#include "script_isolate_data.h"
#include "script_isolate_limits.h"
#include "script_values.h"

#include <v8-statistics.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>

namespace ScriptEnvironment {
namespace {

// Every "name=value" a script has put into the environment. The environment points into these strings,
// and a program may have read one at any time, so none is ever freed; setting a string set before
// reuses it. Their bytes are what scripts hold outside the V8 heap.
struct Entries {
    std::mutex mutex;
    std::unordered_set<std::string> strings;
    std::size_t bytes = 0;
};

Entries& TheEntries()
{
    static Entries* const entries = new Entries;
    return *entries;
}

bool IsVariableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(QChar(0));
}

}  // namespace

SetResult Set(const QString& name, const QString& value, std::size_t room)
{
    if (!IsVariableName(name) || value.contains(QChar(0)))
        return SetResult::Refused;
    std::string entry = (name + u'=' + value).toStdString();
    Entries& entries = TheEntries();
    std::lock_guard lock(entries.mutex);
    auto found = entries.strings.find(entry);
    if (found == entries.strings.end()) {
        if (entry.size() + 1 > room || entries.bytes + entry.size() + 1 > room)
            return SetResult::OutOfMemory;
        entries.bytes += entry.size() + 1;
        found = entries.strings.insert(std::move(entry)).first;
    }
    // The process environment, not a table of the script host's: programs started later inherit it.
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    return putenv(const_cast<char*>(found->c_str())) == 0 ? SetResult::Set : SetResult::Refused;
}

bool Get(const QString& name, QString& value)
{
    if (!IsVariableName(name))
        return false;
    const QByteArray native = name.toLocal8Bit();
    std::lock_guard lock(TheEntries().mutex);
    if (!qEnvironmentVariableIsSet(native.constData()))
        return false;
    value = qEnvironmentVariable(native.constData());
    return true;
}

}  // namespace ScriptEnvironment

namespace {

// What the script's own heap leaves of the memory limit.
std::size_t MemoryRoom(v8::Isolate* isolate)
{
    v8::HeapStatistics heap;
    isolate->GetHeapStatistics(&heap);
    return heap.used_heap_size() < kScriptHeapLimitBytes ? kScriptHeapLimitBytes - heap.used_heap_size() : 0;
}

void StopForMemory(v8::Isolate* isolate)
{
    if (ScriptIsolateData* data = GetScriptIsolateData(isolate))
        data->stopReason = ScriptStopReason::HeapLimit;
    isolate->TerminateExecution();
}

}  // namespace

void ScriptSetEnv(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 2)
        return ThrowScriptText(isolate, QStringLiteral("'setEnv' function, bad parameters"));
    const QString name = ScriptValueText(isolate, info[0]);
    const QString value = ScriptValueText(isolate, info[1]);
    switch (ScriptEnvironment::Set(name, value, MemoryRoom(isolate))) {
    case ScriptEnvironment::SetResult::Set:
        return info.GetReturnValue().Set(ToScriptString(isolate, value));
    case ScriptEnvironment::SetResult::OutOfMemory:
        return StopForMemory(isolate);
    case ScriptEnvironment::SetResult::Refused:
        break;
    }
    ThrowScriptText(isolate, QStringLiteral("'setEnv' function error: unable to set environment variable"));
}

void ScriptGetEnv(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 1)
        return ThrowScriptText(isolate, QStringLiteral("'getEnv' function, bad parameters"));
    QString value;
    if (!ScriptEnvironment::Get(ScriptValueText(isolate, info[0]), value))
        return ThrowScriptText(isolate, QStringLiteral("'getEnv' function error: cannot get environment variable"));
    info.GetReturnValue().Set(ToScriptString(isolate, value));
}
