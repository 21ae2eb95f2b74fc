#pragma once

#include "shellext/shell_menu.h"

#include <QString>

// The extension's one menu item: a language-independent verb, the menu text, the status-bar
// help text and the picture beside the text.
struct SHELLMENUITEM {
    QString verb;
    QString menuText;
    QString helpText;
    HBITMAP bitmap = nullptr;
};

// Fills g_menuItems from the module's item text "verb|menu text|help text"; a missing part is
// empty; and its picture.
void LoadMenuItems();
void FreeMenuItems();
