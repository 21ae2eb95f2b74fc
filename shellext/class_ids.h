#pragma once

#include "shellext/com_base.h"

// The one class this server makes, as a binary identifier and as the text of its registry key.
constexpr CLSID CLSID_ContextMenuHandler = {
    0x3A7F2C61, 0x9B4E, 0x4D2A, {0x8C, 0x15, 0x6E, 0x0B, 0x9D, 0x4F, 0x7A, 0x22}};
inline constexpr char16_t kContextMenuHandlerClassText[] = u"{3A7F2C61-9B4E-4D2A-8C15-6E0B9D4F7A22}";
