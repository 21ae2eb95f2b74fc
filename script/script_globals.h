#pragma once

#include <v8-local-handle.h>
#include <v8-template.h>

// Puts the item's variables, the outputs and the native functions on the template that every script
// context is made from.
void InstallScriptGlobals(v8::Local<v8::ObjectTemplate> globals);
