#pragma once

#include <v8-context.h>
#include <v8-local-handle.h>
#include <v8-template.h>

#include <cstdint>

// Puts the outputs, the location and the native functions on the template that every script context is
// made from.
void InstallScriptGlobals(v8::Local<v8::ObjectTemplate> globals);

// Puts the item's other read-only variables on the global object of a context made from that template.
void InstallScriptItemVariables(v8::Local<v8::Context> context);

// The counter that `counter` reads in a context set up by InstallScriptItemVariables; set before each run.
void SetScriptCounter(v8::Local<v8::Context> context, uint32_t counter);
