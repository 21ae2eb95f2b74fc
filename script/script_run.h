#pragma once

#include "script_item_info.h"

#include <QByteArray>
#include <QString>

#include <v8-exception.h>
#include <v8-local-handle.h>
#include <v8-script.h>

// A script compiled once for a batch; valid while the batch's handle scope and context are open.
using CompiledRenameScript = v8::Local<v8::Script>;

// Compiles in the current context of the calling thread's isolate. On failure `error` holds the
// FormatScriptException text and `compiled` is empty.
bool CompileRenameScript(const QString& script, QString& error, CompiledRenameScript& compiled);

// Runs the script for one item. True when it ran to its end; only then are the outputs written (and
// `keep`, the truth of the completion value). Without `compiled` the script is compiled for this run.
bool RunRenameScript(const QString& script, const ScriptItemInfo& item, QString& newName, QString& newExt,
                     QString& newLocation, QString& error, bool* keep = nullptr,
                     const CompiledRenameScript* compiled = nullptr);

// "<exception> in : <source line> [Line:n Start:n End:n]", or the exception text alone without a message.
QByteArray FormatScriptException(v8::Isolate* isolate, const v8::TryCatch& tryCatch);

// Compiles and runs `source` in the current context; false with `error` set from `tryCatch` when it
// gives no value.
bool RunScriptSource(const QByteArray& source, QString& error, v8::TryCatch& tryCatch,
                     v8::Local<v8::Value>* result = nullptr);
