/*
 * Backs the setEnv and getEnv script functions. Names are checked, then values are stored as UTF-8
 * in StartedProgramVariables with a room of whatever the isolate's heap leaves of the script
 * memory limit, so variables and heap draw on one budget. getEnv looks in that table first and
 * falls back to the process environment through Qt.
 */
#include "script_environment.h"

#include "script_functions.h"
#include "script_isolate_data.h"
#include "script_isolate_limits.h"
#include "script_values.h"

#include "platform/started_program_variables.h"

#include <v8-statistics.h>

#include <optional>

namespace ScriptEnvironment {
namespace {

bool IsVariableName(const QString& name)
{
    // An "=" would split the "NAME=value" entry and a null character would cut it short.
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(QChar(0));
}

}  // namespace

SetResult Set(const QString& name, const QString& value, std::size_t room)
{
    if (!IsVariableName(name) || value.contains(QChar(0)))
        return SetResult::Refused;
    // Both are encoded as UTF-8 first, so room counts bytes, not characters: "é" counts two.
    switch (StartedProgramVariables::Set(name.toUtf8(), value.toUtf8(), room)) {
    case StartedProgramVariables::SetResult::Set:
        return SetResult::Set;
    case StartedProgramVariables::SetResult::TooLarge:
        break;
    }
    // Only TooLarge reaches this return.
    return SetResult::OutOfMemory;
}

bool Get(const QString& name, QString& value)
{
    if (!IsVariableName(name))
        return false;
    const QByteArray native = name.toUtf8();
    // A variable a script set shadows a process variable of the same name.
    if (const std::optional<QByteArray> set = StartedProgramVariables::Find(native)) {
        value = QString::fromUtf8(*set);
        return true;
    }
    // Qt's reading of the environment takes the lock its own writes take.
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
    // Clamped at zero, so the subtraction never wraps: a limit of 100 bytes with 30 used leaves
    // 70, with 120 used leaves 0.
    return heap.used_heap_size() < kScriptHeapLimitBytes ? kScriptHeapLimitBytes - heap.used_heap_size() : 0;
}

void StopForMemory(v8::Isolate* isolate)
{
    // Heap limit is recorded as the stop reason where the isolate has data, then the running
    // script is terminated.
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
        // A variable that does not fit ends the script through termination rather than a catchable
        // exception.
        return StopForMemory(isolate);
    case ScriptEnvironment::SetResult::Refused:
        break;
    }
    // Refused names or values, such as one holding "=", end here.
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
