#pragma once

#include <QByteArray>
#include <QString>

#include <v8-exception.h>
#include <v8-isolate.h>
#include <v8-local-handle.h>
#include <v8-value.h>

// "<exception> in : <source line> [Line:n Start:n End:n]", or the exception text alone without a message.
QByteArray FormatScriptException(v8::Isolate* isolate, const v8::TryCatch& tryCatch);

// Compiles and runs `source` in the current context; false with `error` set from `tryCatch` when it
// gives no value.
bool RunScriptSource(const QByteArray& source, QString& error, v8::TryCatch& tryCatch,
                     v8::Local<v8::Value>* result = nullptr);
