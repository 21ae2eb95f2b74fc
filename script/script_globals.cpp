#include "script_globals.h"

#include "script_functions.h"
#include "script_include.h"
#include "script_state.h"
#include "script_values.h"

#include <QByteArray>

#include <v8-context.h>
#include <v8-function.h>
#include <v8-primitive.h>
#include <v8-script.h>

#include <iterator>

namespace {

struct ScriptVariable {
    const char* name;
    v8::Local<v8::Value> (*read)(v8::Isolate*);
    QString* output;  // the output text a write goes to; null for a constant
    const char* constantReason;  // follows the name in the error of a write to a constant
};

v8::Local<v8::Value> Text(v8::Isolate* isolate, const QString& text)
{
    return ToScriptString(isolate, text);
}

v8::Local<v8::Value> Location(v8::Isolate* isolate)
{
    if (CurrentScriptItem.location.isEmpty()) {
        ThrowScriptText(
            isolate,
            QStringLiteral("'location' variable is not available. Set location in \"New Location (13)\" in Quillmark"));
        return {};
    }
    return Text(isolate, CurrentScriptItem.location);
}

constexpr const char* kConstant = " is a constant, its value can not be changed.";

const ScriptVariable kVariables[] = {
    {"name", [](v8::Isolate* i) { return Text(i, CurrentScriptItem.name); }, nullptr,
     " is a constant, its value can not be changed. To change object's name use newName."},
    {"origName", [](v8::Isolate* i) { return Text(i, CurrentScriptItem.originalName); }, nullptr, kConstant},
    {"ext", [](v8::Isolate* i) { return Text(i, CurrentScriptItem.extension); }, nullptr,
     " is a constant, its value can not be changed. To change object's extension use newExt."},
    {"origExt", [](v8::Isolate* i) { return Text(i, CurrentScriptItem.originalExtension); }, nullptr, kConstant},
    {"counter",
     [](v8::Isolate* i) -> v8::Local<v8::Value> {
         return v8::Integer::NewFromUnsigned(i, uint32_t(CurrentScriptItem.counter));
     },
     nullptr, kConstant},
    {"location", Location, nullptr,
     " is a constant, its value can not be changed. To change object's location use newLocation."},
    {"subDir", [](v8::Isolate* i) { return Text(i, CurrentScriptItem.subfolder); }, nullptr, kConstant},
    {"newName", [](v8::Isolate* i) { return Text(i, ScriptOutputs.newName); }, &ScriptOutputs.newName, nullptr},
    {"newExt", [](v8::Isolate* i) { return Text(i, ScriptOutputs.newExt); }, &ScriptOutputs.newExt, nullptr},
    {"newLocation", [](v8::Isolate* i) { return Text(i, ScriptOutputs.newLocation); }, &ScriptOutputs.newLocation,
     nullptr},
};

const ScriptVariable& VariableOf(v8::Local<v8::Value> data)
{
    return kVariables[data.As<v8::Uint32>()->Value()];
}

void ReadVariable(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info)
{
    const v8::Local<v8::Value> value = VariableOf(info.Data()).read(info.GetIsolate());
    if (!value.IsEmpty())
        info.GetReturnValue().Set(value);
}

void WriteVariable(v8::Local<v8::Name>, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<void>& info)
{
    const ScriptVariable& variable = VariableOf(info.Data());
    if (!variable.output)
        return ThrowScriptText(info.GetIsolate(),
                               QLatin1String(variable.name) + QLatin1String(variable.constantReason));
    *variable.output = ScriptValueText(info.GetIsolate(), value);
}

void CallReadVariable(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    info.GetReturnValue().Set(VariableOf(info.Data()).read(info.GetIsolate()));
}

void CallRefuseWrite(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    const ScriptVariable& variable = VariableOf(info.Data());
    ThrowScriptText(info.GetIsolate(), QLatin1String(variable.name) + QLatin1String(variable.constantReason));
}

// A read that cannot throw can be a JavaScript getter around the native read: V8 calls a native accessor
// of the global object through its slowest path on every read, which cost more than a short script itself.
// A getter that throws stays native, so that the error names the script's line, not the getter's.
bool ReadsThroughGetter(const ScriptVariable& variable)
{
    return !variable.output && variable.read != Location;
}

v8::Local<v8::Function> NativeFunction(v8::Local<v8::Context> context, v8::FunctionCallback call, uint32_t index)
{
    v8::Isolate* isolate = context->GetIsolate();
    return v8::FunctionTemplate::New(isolate, call, v8::Integer::NewFromUnsigned(isolate, index), {}, 0,
                                     v8::ConstructorBehavior::kThrow, v8::SideEffectType::kHasNoSideEffect)
        ->GetFunction(context)
        .ToLocalChecked();
}

struct ScriptFunction {
    const char* name;
    v8::FunctionCallback call;
};

const ScriptFunction kFunctions[] = {
    {"object", ScriptObject},
    {"exif", ScriptExif},
    {"fileProperty", ScriptFileProperty},
    {"filePropertyDate", ScriptFilePropertyDate},
    {"filePropertyNum", ScriptFilePropertyNum},
    {"alert", ScriptAlert},
    {"regEx", ScriptRegEx},
    {"setEnv", ScriptSetEnv},
    {"getEnv", ScriptGetEnv},
    {"clipboard", ScriptClipboard},
    {"include", ScriptInclude},
    {"require", ScriptRequire},
};

}  // namespace

void InstallScriptGlobals(v8::Local<v8::ObjectTemplate> globals)
{
    v8::Isolate* isolate = v8::Isolate::GetCurrent();
    for (uint32_t i = 0; i < std::size(kVariables); ++i) {
        if (ReadsThroughGetter(kVariables[i]))
            continue;
        globals->SetAccessor(ToScriptString(isolate, kVariables[i].name).As<v8::Name>(), ReadVariable, WriteVariable,
                             v8::Integer::NewFromUnsigned(isolate, i), v8::DEFAULT, v8::DontDelete);
    }
    for (const ScriptFunction& function : kFunctions)
        globals->Set(ToScriptString(isolate, function.name), v8::FunctionTemplate::New(isolate, function.call));
}

void InstallScriptItemVariables(v8::Local<v8::Context> context)
{
    v8::Isolate* isolate = context->GetIsolate();
    const v8::Local<v8::Object> global = context->Global();
    for (uint32_t i = 0; i < std::size(kVariables); ++i) {
        const ScriptVariable& variable = kVariables[i];
        if (!ReadsThroughGetter(variable))
            continue;
        // A getter of its own per variable, so that each one calls a single native read and the optimiser
        // makes that a direct call.
        const QByteArray makeGetter =
            QByteArrayLiteral("(function (read) { return function ") + variable.name + "() { return read(); }; })";
        v8::Local<v8::Value> read = NativeFunction(context, CallReadVariable, i);
        const v8::Local<v8::Value> getter =
            v8::Script::Compile(context, ToScriptString(isolate, makeGetter.constData()))
                .ToLocalChecked()
                ->Run(context)
                .ToLocalChecked()
                .As<v8::Function>()
                ->Call(context, v8::Undefined(isolate), 1, &read)
                .ToLocalChecked();
        global->SetAccessorProperty(ToScriptString(isolate, variable.name), getter.As<v8::Function>(),
                                    NativeFunction(context, CallRefuseWrite, i), v8::DontDelete);
    }
}
