#pragma once

#include "shellext/com_base.h"

#define QMK_SHELLEXT_EXPORT extern "C" __attribute__((visibility("default")))

// The functions through which the shell and registration tools use the server.

// S_FALSE while objects live or the server is locked, else S_OK.
QMK_SHELLEXT_EXPORT HRESULT DllCanUnloadNow();
// The class factory of the handler class.
QMK_SHELLEXT_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
// Registry keys of the current user and the file managers' launcher entries.
QMK_SHELLEXT_EXPORT HRESULT DllRegisterServer();
QMK_SHELLEXT_EXPORT HRESULT DllUnregisterServer();

using DllCanUnloadNowFunction = HRESULT (*)();
using DllGetClassObjectFunction = HRESULT (*)(const CLSID&, const IID&, void**);
using DllRegisterServerFunction = HRESULT (*)();
