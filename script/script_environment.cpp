#include "script_environment.h"

#include "script_functions.h"
#include "script_values.h"

#include <QHash>

#include <mutex>

namespace ScriptEnvironment {
namespace {

std::mutex g_mutex;
QHash<QString, QString> g_variables;

bool IsVariableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(QChar(0));
}

}  // namespace

bool Set(const QString& name, const QString& value)
{
    if (!IsVariableName(name))
        return false;
    std::lock_guard lock(g_mutex);
    g_variables.insert(name, value);
    return true;
}

bool Get(const QString& name, QString& value)
{
    {
        std::lock_guard lock(g_mutex);
        const auto found = g_variables.constFind(name);
        if (found != g_variables.cend()) {
            value = *found;
            return true;
        }
    }
    if (!IsVariableName(name))
        return false;
    const QByteArray native = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(native.constData()))
        return false;
    value = qEnvironmentVariable(native.constData());
    return true;
}

}  // namespace ScriptEnvironment

void ScriptSetEnv(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 2)
        return ThrowScriptText(isolate, QStringLiteral("'setEnv' function, bad parameters"));
    const QString name = ScriptValueText(isolate, info[0]);
    const QString value = ScriptValueText(isolate, info[1]);
    if (!ScriptEnvironment::Set(name, value))
        return ThrowScriptText(isolate, QStringLiteral("'setEnv' function error: unable to set environment variable"));
    info.GetReturnValue().Set(ToScriptString(isolate, value));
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
