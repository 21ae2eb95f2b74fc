#pragma once

#include <QString>

// The extension's one menu item: a language-independent verb, the menu text and the
// status-bar help text.
struct SHELLMENUITEM
{
    QString verb;
    QString menuText;
    QString helpText;
};

// Fills g_menuItems from the module's item text "verb|menu text|help text"; a missing part is
// empty.
void LoadMenuItems();
void FreeMenuItems();
