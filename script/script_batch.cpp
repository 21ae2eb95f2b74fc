/*
 * Prepares one batch of scripts on the calling thread: it takes the thread's isolate afresh,
 * enters it, opens a handle scope, builds a context from the script globals, adds the item
 * variables and browser-style global names, and undoes it all in reverse order when destroyed.
 * When the engine is not ready or no isolate is free, only the error text is set.
 */
#include "script_batch.h"

#include "script_engine.h"
#include "script_globals.h"
#include "script_isolate_table.h"

#include <v8-context.h>
#include <v8-isolate.h>
#include <v8-local-handle.h>
#include <v8-object.h>
#include <v8-primitive.h>
#include <v8-template.h>

#include <optional>

namespace {

// The shipped libraries find the global object under the names that browsers and Node give it.
void OfferBrowserGlobals(v8::Isolate* isolate, v8::Local<v8::Context> context)
{
    const v8::Local<v8::Object> global = context->Global();
    for (const char* name : {"global", "window"}) {
        const v8::Local<v8::String> key = v8::String::NewFromUtf8(isolate, name).ToLocalChecked();
        // Each name points at the global object itself, so "window.x" and "global.x" reach the
        // same property as "x".
        global->Set(context, key, global).Check();
    }
}

}  // namespace

// Members leave in reverse order: context, handle scope, isolate.
struct ScriptBatch::Scopes {
    // The isolate is entered first because the handle scope is opened on an entered isolate.
    explicit Scopes(v8::Isolate* isolate) : isolateScope(isolate), handles(isolate) { }

    v8::Isolate::Scope isolateScope;
    v8::HandleScope handles;
    std::optional<v8::Context::Scope> contextScope;
};

ScriptBatch::ScriptBatch(AtEnd atEnd) : m_atEnd(atEnd)
{
    if (!IsScriptEngineReady()) {
        m_error = QStringLiteral("Error initializing QMK JavaScript module");
        return;
    }
    // Releasing the thread's previous isolate first lets the batch start on a new one rather than
    // one an earlier batch used.
    ReleaseThreadIsolate();
    m_isolate = CurrentScriptIsolate();
    if (!m_isolate) {
        m_error =
            QStringLiteral("No JavaScript engine is free for this thread: all %1 are in use.").arg(kScriptIsolateSlots);
        return;
    }
    m_scopes = std::make_unique<Scopes>(m_isolate);
    const v8::Local<v8::ObjectTemplate> globals = v8::ObjectTemplate::New(m_isolate);
    InstallScriptGlobals(globals);
    const v8::Local<v8::Context> context = v8::Context::New(m_isolate, nullptr, globals);
    // The context is entered before the item variables and global names are added, which act on
    // it.
    m_scopes->contextScope.emplace(context);
    InstallScriptItemVariables(context);
    OfferBrowserGlobals(m_isolate, context);
}

ScriptBatch::~ScriptBatch()
{
    // The scopes leave while the isolate is still held; with KeepIsolate it stays bound to the
    // thread until the next batch releases it at its start.
    m_scopes.reset();
    if (m_isolate && m_atEnd == AtEnd::ReleaseIsolate)
        ReleaseThreadIsolate();
}
