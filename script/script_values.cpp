/*
 * Converts between Qt text and V8 values: strings pass as UTF-16 both ways, any other value goes
 * through V8's ToString, errors are thrown as plain strings, and Unix seconds become Date objects.
 */
#include "script_values.h"

#include "engine/text/time_conversion.h"

#include <v8-context.h>
#include <v8-date.h>
#include <v8-exception.h>

v8::Local<v8::String> ToScriptString(v8::Isolate* isolate, const QString& text)
{
    // constData, not utf16: V8 takes the length, and utf16 copies a literal or raw text to end it in a null.
    return v8::String::NewFromTwoByte(isolate, reinterpret_cast<const uint16_t*>(text.constData()),
                                      v8::NewStringType::kNormal, int(text.size()))
        .ToLocalChecked();
}

// The text must end in a zero; V8 reads up to it and takes each byte as one Latin-1 character.
v8::Local<v8::String> ToScriptString(v8::Isolate* isolate, const char* latin1)
{
    return v8::String::NewFromOneByte(isolate, reinterpret_cast<const uint8_t*>(latin1)).ToLocalChecked();
}

QString ScriptValueText(v8::Isolate* isolate, v8::Local<v8::Value> value)
{
    if (!value.IsEmpty() && value->IsString()) {
        const v8::Local<v8::String> text = value.As<v8::String>();
        const int length = text->Length();
        // An empty script string gives a null QString.
        if (length == 0)
            return QString();
        QString result(length, Qt::Uninitialized);
        // Filled in place with the string's UTF-16 code units; no terminating zero is written, as
        // the QString already carries its length.
        text->Write(isolate, reinterpret_cast<uint16_t*>(result.data()), 0, length, v8::String::NO_NULL_TERMINATION);
        return result;
    }
    v8::Local<v8::String> text;
    bool terminated = false;
    {
        // Catches an exception thrown by a script-defined toString, so it does not reach the
        // script; the result then falls back to the placeholder text.
        v8::TryCatch conversionFailure(isolate);
        if (!value.IsEmpty() && value->ToString(isolate->GetCurrentContext()).ToLocal(&text))
            return ScriptValueText(isolate, text);
        terminated = conversionFailure.HasTerminated();
    }
    // The try-catch has swallowed a termination; asking again lets it reach the script.
    if (terminated)
        isolate->TerminateExecution();
    return QStringLiteral("<string conversion failed>");
}

void ThrowScriptText(v8::Isolate* isolate, const QString& text)
{
    isolate->ThrowException(ToScriptString(isolate, text));
}

v8::Local<v8::Value> ScriptFileTimeDate(v8::Isolate* isolate, std::int64_t unixTime)
{
    return ScriptUnixTimeDate(isolate, FileTimeToLocalCTime(unixTime).toSecsSinceEpoch());
}

v8::Local<v8::Value> ScriptUnixTimeDate(v8::Isolate* isolate, std::int64_t unixTime)
{
    v8::Local<v8::Value> date;
    // A Date takes milliseconds, so 90 seconds becomes 90000.0; a Date that cannot be made gives
    // undefined.
    if (!v8::Date::New(isolate->GetCurrentContext(), double(unixTime) * 1000.0).ToLocal(&date))
        return v8::Undefined(isolate);
    return date;
}
