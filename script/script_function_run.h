#pragma once

#include "script_source.h"

#include <QString>

#include <v8-context.h>
#include <v8-function.h>
#include <v8-persistent-handle.h>

#include <vector>

// A compiled script's function form (script_function_form.h) in its isolate. Items run as the script until one
// run of it has ended well and made its globals; from then on they call the function, except an item that
// finds one of the script's functions replaced, which runs as the script again and so makes them afresh.
class ScriptFunctionRun {
public:
    // Compiles the first form that holds; false when none does, and then nothing runs as a function.
    bool Prepare(v8::Local<v8::Context> context, const QString& script);

    bool IsPrepared() const { return !m_function.IsEmpty(); }
    bool CanCall(v8::Local<v8::Context> context) const;
    v8::MaybeLocal<v8::Value> Call(v8::Local<v8::Context> context) const;
    // The error of a failed call, with the script's own lines and columns.
    QByteArray ErrorText(v8::Isolate* isolate, const v8::TryCatch& tryCatch) const;

    // After a run of the script itself that ran to its end.
    void ScriptRan(v8::Local<v8::Context> context);

private:
    bool GlobalsAreDeclared(v8::Local<v8::Context> context) const;

    v8::Global<v8::Function> m_function;
    QString m_script;
    ScriptSourceMap m_map {};
    std::vector<v8::Global<v8::String>> m_variables;
    std::vector<v8::Global<v8::String>> m_functions;
    std::vector<v8::Global<v8::Value>> m_functionValues;  // as the last run of the script left them
    bool m_declared = false;  // a run of the script made its globals
};
