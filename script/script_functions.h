#pragma once

#include <QString>

#include <v8-function-callback.h>

// The native functions a script sees; each throws a plain string on misuse.
void ScriptObject(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptExif(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptFileProperty(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptFilePropertyDate(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptFilePropertyNum(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptAlert(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptRegEx(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptSetEnv(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptGetEnv(const v8::FunctionCallbackInfo<v8::Value>& info);
void ScriptClipboard(const v8::FunctionCallbackInfo<v8::Value>& info);

// The file the current item stands for: folder, original name and, when there is one, "." and the
// original extension.
QString ScriptItemPath();
