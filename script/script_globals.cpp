#include "script_globals.h"

#include "script_functions.h"
#include "script_include.h"
#include "script_state.h"
#include "script_values.h"

#include <QByteArray>

#include <v8-array-buffer.h>
#include <v8-context.h>
#include <v8-function.h>
#include <v8-primitive.h>
#include <v8-script.h>
#include <v8-typed-array.h>

#include <iterator>

namespace {

// How a variable reaches the script. Reads that cannot throw are JavaScript getters, which the optimiser
// inlines: V8 calls a native accessor of the global object through its slowest path on every access, which
// cost more than a short script itself. A getter that throws stays native, so that the error names the
// script's line, not the getter's.
enum class VariableKind {
    Constant,  // a JavaScript getter around a native read
    Counter,  // a JavaScript getter reading the run's counter, without a call into the host
    Native,  // a native accessor: it throws, or it converts what the script assigns
};

struct ScriptVariable {
    const char* name;
    VariableKind kind;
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

// Stores to an accessor of the global object always take V8's slow path; a native setter is the cheapest
// one there, cheaper than a JavaScript setter that V8 calls from that path.
const ScriptVariable kVariables[] = {
    {"name", VariableKind::Constant, [](v8::Isolate* i) { return Text(i, CurrentScriptItem.name); }, nullptr,
     " is a constant, its value can not be changed. To change object's name use newName."},
    {"origName", VariableKind::Constant, [](v8::Isolate* i) { return Text(i, CurrentScriptItem.originalName); },
     nullptr, kConstant},
    {"ext", VariableKind::Constant, [](v8::Isolate* i) { return Text(i, CurrentScriptItem.extension); }, nullptr,
     " is a constant, its value can not be changed. To change object's extension use newExt."},
    {"origExt", VariableKind::Constant, [](v8::Isolate* i) { return Text(i, CurrentScriptItem.originalExtension); },
     nullptr, kConstant},
    {"counter", VariableKind::Counter, nullptr, nullptr, kConstant},
    {"location", VariableKind::Native, Location, nullptr,
     " is a constant, its value can not be changed. To change object's location use newLocation."},
    {"subDir", VariableKind::Constant, [](v8::Isolate* i) { return Text(i, CurrentScriptItem.subfolder); }, nullptr,
     kConstant},
    {"newName", VariableKind::Native, [](v8::Isolate* i) { return Text(i, ScriptOutputs.newName); },
     &ScriptOutputs.newName, nullptr},
    {"newExt", VariableKind::Native, [](v8::Isolate* i) { return Text(i, ScriptOutputs.newExt); },
     &ScriptOutputs.newExt, nullptr},
    {"newLocation", VariableKind::Native, [](v8::Isolate* i) { return Text(i, ScriptOutputs.newLocation); },
     &ScriptOutputs.newLocation, nullptr},
};

// The context's embedder field that points to the run's counter, which the host writes before each run.
constexpr int kCounterField = 1;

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

void RefuseWrite(const ScriptVariable& variable, v8::Isolate* isolate)
{
    ThrowScriptText(isolate, QLatin1String(variable.name) + QLatin1String(variable.constantReason));
}

void WriteVariable(v8::Local<v8::Name>, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<void>& info)
{
    const ScriptVariable& variable = VariableOf(info.Data());
    if (!variable.output)
        return RefuseWrite(variable, info.GetIsolate());
    *variable.output = ScriptValueText(info.GetIsolate(), value);
}

void CallReadVariable(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    info.GetReturnValue().Set(VariableOf(info.Data()).read(info.GetIsolate()));
}

void CallRefuseWrite(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    RefuseWrite(VariableOf(info.Data()), info.GetIsolate());
}

v8::Local<v8::Function> NativeFunction(v8::Local<v8::Context> context, v8::FunctionCallback call, uint32_t index)
{
    v8::Isolate* isolate = context->GetIsolate();
    return v8::FunctionTemplate::New(isolate, call, v8::Integer::NewFromUnsigned(isolate, index), {}, 0,
                                     v8::ConstructorBehavior::kThrow, v8::SideEffectType::kHasNoSideEffect)
        ->GetFunction(context)
        .ToLocalChecked();
}

// Runs `source`, a function expression, and calls it with `argument`.
v8::Local<v8::Function> CallMadeFunction(v8::Local<v8::Context> context, const QByteArray& source,
                                         v8::Local<v8::Value> argument)
{
    v8::Isolate* isolate = context->GetIsolate();
    return v8::Script::Compile(context, ToScriptString(isolate, source.constData()))
        .ToLocalChecked()
        ->Run(context)
        .ToLocalChecked()
        .As<v8::Function>()
        ->Call(context, v8::Undefined(isolate), 1, &argument)
        .ToLocalChecked()
        .As<v8::Function>();
}

// A getter of its own per variable, so that each one calls a single native read and the optimiser makes that
// a direct call.
v8::Local<v8::Function> MakeGetter(v8::Local<v8::Context> context, uint32_t index, v8::Local<v8::Value> counter)
{
    const ScriptVariable& variable = kVariables[index];
    const QByteArray name = variable.name;
    if (variable.kind == VariableKind::Counter) {
        const QByteArray source = "(function (words) { return function " + name + "() { return words[0]; }; })";
        return CallMadeFunction(context, source, counter);
    }
    const QByteArray source = "(function (read) { return function " + name + "() { return read(); }; })";
    return CallMadeFunction(context, source, NativeFunction(context, CallReadVariable, index));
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
        if (kVariables[i].kind != VariableKind::Native)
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
    // The buffer lives as long as the getter that holds its view, which the global object keeps.
    const v8::Local<v8::ArrayBuffer> buffer = v8::ArrayBuffer::New(isolate, sizeof(uint32_t));
    *static_cast<uint32_t*>(buffer->Data()) = 0;
    context->SetAlignedPointerInEmbedderData(kCounterField, buffer->Data());
    const v8::Local<v8::Value> counter = v8::Uint32Array::New(buffer, 0, 1);
    const v8::Local<v8::Object> global = context->Global();
    for (uint32_t i = 0; i < std::size(kVariables); ++i) {
        if (kVariables[i].kind == VariableKind::Native)
            continue;
        global->SetAccessorProperty(ToScriptString(isolate, kVariables[i].name), MakeGetter(context, i, counter),
                                    NativeFunction(context, CallRefuseWrite, i), v8::DontDelete);
    }
}

void SetScriptCounter(v8::Local<v8::Context> context, uint32_t counter)
{
    // A context made without the item variables has no counter to set; V8 would end the process on the read.
    if (context->GetNumberOfEmbedderDataFields() > uint32_t(kCounterField))
        *static_cast<uint32_t*>(context->GetAlignedPointerFromEmbedderData(kCounterField)) = counter;
}
