/*
 * Native functions that scripts call: alert shows the text of its first argument (undefined when
 * there is none) through the current data provider, with the watchdog paused while the user reads
 * it; clipboard accepts no arguments and returns the clipboard's text.
 */
#include "script_data_provider.h"
#include "script_functions.h"
#include "script_values.h"
#include "script_watchdog.h"

#include <v8-primitive.h>

void ScriptAlert(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    const QString text = ScriptValueText(isolate, info.Length() > 0 ? info[0] : v8::Undefined(isolate).As<v8::Value>());
    const ScriptWatchdog::PauseScope waitingForUser;
    CurrentScriptDataProvider().ShowAlert(text);
}

void ScriptClipboard(const v8::FunctionCallbackInfo<v8::Value>& info)
{
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() != 0)
        return ThrowScriptText(isolate, QStringLiteral("'clipboard' function, bad parameters"));
    info.GetReturnValue().Set(ToScriptString(isolate, CurrentScriptDataProvider().ClipboardText()));
}
