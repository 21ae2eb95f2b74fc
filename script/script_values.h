#pragma once

#include <QString>

#include <v8-isolate.h>
#include <v8-local-handle.h>
#include <v8-primitive.h>
#include <v8-value.h>

#include <cstdint>

// Texts cross into V8 as UTF-16, so no character is lost on the way.
v8::Local<v8::String> ToScriptString(v8::Isolate* isolate, const QString& text);
v8::Local<v8::String> ToScriptString(v8::Isolate* isolate, const char* latin1);

// The value as text; "<string conversion failed>" when it has none (an exception while converting,
// which is cleared).
QString ScriptValueText(v8::Isolate* isolate, v8::Local<v8::Value> value);

// Errors reach scripts as plain strings, not error objects.
void ThrowScriptText(v8::Isolate* isolate, const QString& text);

// A Date of the moment, held to the years a file-time date can show.
v8::Local<v8::Value> ScriptFileTimeDate(v8::Isolate* isolate, std::int64_t unixTime);
// A Date of the moment as it is.
v8::Local<v8::Value> ScriptUnixTimeDate(v8::Isolate* isolate, std::int64_t unixTime);
