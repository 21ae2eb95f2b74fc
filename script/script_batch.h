#pragma once

#include <QString>

#include <memory>

namespace v8 {
class Isolate;
}

// The set-up every caller needs before running scripts on its thread: a fresh isolate for the batch,
// entered, with a handle scope and a context made from the script globals. Compile and run while the
// batch lives; it leaves everything in reverse order.
class ScriptBatch {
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
    struct Scopes;  // the engine's scopes, entered in order

    v8::Isolate* m_isolate = nullptr;
    AtEnd m_atEnd;
    QString m_error;
    std::unique_ptr<Scopes> m_scopes;
};
