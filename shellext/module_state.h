#pragma once

#include "shellext/menu_items.h"

#include <QString>

// Process-wide state of the server. Plain integers: every object is used on the thread that
// made it.
extern int g_objectCount;
extern int g_lockCount;
extern SHELLMENUITEM g_menuItems;

// Absolute path of the module that holds this code (the library, or the program it is built into).
QString ModuleFilePath();
