#pragma once

#include <QByteArray>
#include <QString>

#include <v8-exception.h>
#include <v8-isolate.h>
#include <v8-local-handle.h>
#include <v8-value.h>

// Where a compiled text differs from the script the user wrote: on one line, the columns from `from` on are
// `shift` to the right. Errors in that text show the script's own line and columns.
struct ScriptSourceMap {
    int scriptId;
    const QString* script;
    int line;  // counted from 1
    int from;
    int shift;
};

// "<exception> in : <source line> [Line:n Start:n End:n]", or the exception text alone without a message.
QByteArray FormatScriptException(v8::Isolate* isolate, const v8::TryCatch& tryCatch,
                                 const ScriptSourceMap* map = nullptr);

// Compiles and runs `source` in the current context; false with `error` set from `tryCatch` when it
// gives no value.
bool RunScriptSource(const QByteArray& source, QString& error, v8::TryCatch& tryCatch,
                     v8::Local<v8::Value>* result = nullptr);
