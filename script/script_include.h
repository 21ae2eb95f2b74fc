#pragma once

#include <QString>

#include <v8-function-callback.h>

// Script libraries: relative names resolve against the program's folder only, never the current
// folder; only regular files up to kScriptLibraryMaxBytes are read.
inline constexpr qint64 kScriptLibraryMaxBytes = qint64 {32} << 20;

// The program's folder, ending in "/".
QString ScriptLibraryFolder();
bool ScriptLibraryExists(const QString& name);

void ScriptInclude(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptRequire(const v8::FunctionCallbackInfo<v8::Value>& info);
