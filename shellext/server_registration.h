#pragma once

#include "shellext/com_base.h"

#include <QString>

class ShellRegistry;

inline constexpr char16_t kHandlerKeyName[] = u"QMKMenuHandler";

// Registers the server at `modulePath`: its class with the module and threading model, the
// approval (a failure there is passed over) and the handler entries of files, folders and
// drives. S_OK, or SELFREG_E_CLASS at the first failed write; what was written before stays.
HRESULT RegisterServer(ShellRegistry& registry, const QString& modulePath);

// Removes what RegisterServer writes; failures are passed over.
void UnregisterServer(ShellRegistry& registry);
