/*
 * Decides, item by item, whether a compiled function may stand in for a run of the script. Prepare
 * compiles the first form whose checks and body compile, and keeps its global names and a map for
 * error positions. After each complete run of the script, ScriptRan records the value of each
 * top-level function once every named global is a non-deletable own property. CanCall allows Call
 * only while those values stay the same, and Call needs a successful Prepare.
 */
#include "script_function_run.h"

#include "script_function_form.h"
#include "script_values.h"

#include <v8-script.h>

namespace {

// Compiles without running; the compiled script is dropped and any error stays with the caller's
// TryCatch.
bool Compiles(v8::Local<v8::Context> context, const QString& text)
{
    v8::Local<v8::Script> script;
    return v8::Script::Compile(context, ToScriptString(context->GetIsolate(), text)).ToLocal(&script);
}

}  // namespace

bool ScriptFunctionRun::Prepare(v8::Local<v8::Context> context, const QString& script)
{
    v8::Isolate* isolate = context->GetIsolate();
    const v8::HandleScope handles(isolate);
    // Holds the compile errors of rejected forms, so that the next form is tried with no pending
    // exception.
    const v8::TryCatch failures(isolate);
    for (const ScriptFunctionForm& form : MakeScriptFunctionForms(script)) {
        v8::ScriptCompiler::Source source(ToScriptString(isolate, form.body));
        v8::Local<v8::Function> function;
        // The closing parenthesis sits on its own line so that a trailing line comment in the
        // expression cannot swallow it.
        if (!Compiles(context, form.statementsBefore)
            || !Compiles(context, u'(' + form.lastExpression + QStringLiteral("\n)"))
            || !v8::ScriptCompiler::CompileFunction(context, &source).ToLocal(&function))
            continue;
        m_function.Reset(isolate, function);
        m_script = script;
        m_map = {function->ScriptId(), &m_script, form.lastLine, form.lastColumn, kReturnShift};
        for (const QString& name : form.variables)
            m_variables.emplace_back(isolate, ToScriptString(isolate, name));
        for (const QString& name : form.functions)
            m_functions.emplace_back(isolate, ToScriptString(isolate, name));
        // One slot per function name, empty until ScriptRan fills it.
        m_functionValues.resize(m_functions.size());
        return true;
    }
    return false;
}

bool ScriptFunctionRun::CanCall(v8::Local<v8::Context> context) const
{
    // Until a run of the script has made its globals, every item runs as the script.
    if (!m_declared)
        return false;
    v8::Isolate* isolate = context->GetIsolate();
    const v8::Local<v8::Object> global = context->Global();
    for (size_t i = 0; i < m_functions.size(); ++i) {
        v8::Local<v8::Value> value;
        if (!global->Get(context, m_functions[i].Get(isolate)).ToLocal(&value)
            || value != m_functionValues[i].Get(isolate))
            return false;
    }
    return true;
}

v8::MaybeLocal<v8::Value> ScriptFunctionRun::Call(v8::Local<v8::Context> context) const
{
    // The script's top level sees the global object as `this`.
    return m_function.Get(context->GetIsolate())->Call(context, context->Global(), 0, nullptr);
}

QByteArray ScriptFunctionRun::ErrorText(v8::Isolate* isolate, const v8::TryCatch& tryCatch) const
{
    return FormatScriptException(isolate, tryCatch, &m_map);
}

void ScriptFunctionRun::ScriptRan(v8::Local<v8::Context> context)
{
    // Prepare found no form, or the function was dropped because a global could be deleted.
    if (m_function.IsEmpty())
        return;
    v8::Isolate* isolate = context->GetIsolate();
    // Only the first complete run checks the globals; later runs only refresh the function values.
    if (!m_declared && !GlobalsAreDeclared(context)) {
        // A global that the script declares but that can go away would be declared again by each run of the
        // script, never by the function: the script keeps running as itself.
        m_function.Reset();
        return;
    }
    const v8::Local<v8::Object> global = context->Global();
    for (size_t i = 0; i < m_functions.size(); ++i) {
        v8::Local<v8::Value> value;
        if (!global->Get(context, m_functions[i].Get(isolate)).ToLocal(&value))
            return;
        m_functionValues[i].Reset(isolate, value);
    }
    m_declared = true;
}

bool ScriptFunctionRun::GlobalsAreDeclared(v8::Local<v8::Context> context) const
{
    v8::Isolate* isolate = context->GetIsolate();
    const v8::Local<v8::Object> global = context->Global();
    for (const auto* names : {&m_variables, &m_functions}) {
        for (const v8::Global<v8::String>& name : *names) {
            const v8::Local<v8::String> key = name.Get(isolate);
            // An attribute read that fails counts as v8::None, which has no DontDelete, so that
            // global fails the check.
            if (!global->HasOwnProperty(context, key).FromMaybe(false)
                || !(global->GetPropertyAttributes(context, key).FromMaybe(v8::None) & v8::DontDelete))
                return false;
        }
    }
    return true;
}
