#pragma once

#include <QString>

#include <v8-context.h>
#include <v8-isolate.h>
#include <v8-local-handle.h>

#include <optional>

// The set-up every caller needs before running scripts on its thread: a fresh isolate for the batch,
// entered, with a handle scope and a context made from the script globals. Compile and run while the
// batch lives; it leaves everything in reverse order.
class ScriptBatch
{
public:
    enum class AtEnd { KeepIsolate, ReleaseIsolate };

    explicit ScriptBatch(AtEnd atEnd = AtEnd::KeepIsolate);
    ~ScriptBatch();
    ScriptBatch(const ScriptBatch&) = delete;
    ScriptBatch& operator=(const ScriptBatch&) = delete;

    // False when the engine is not started or every isolate slot is taken: nothing may run then.
    bool IsReady() const { return m_isolate != nullptr; }
    const QString& ErrorText() const { return m_error; }

private:
    v8::Isolate* m_isolate = nullptr;
    AtEnd m_atEnd;
    QString m_error;
    std::optional<v8::Isolate::Scope> m_isolateScope;
    std::optional<v8::HandleScope> m_handles;
    std::optional<v8::Context::Scope> m_contextScope;
};
