#pragma once

#include "shellext/shell_menu.h"

#include <QString>

// Per-user entries through which file managers run the shell host on their selection: an
// application entry that "Open with" offers for every file and folder, and a service menu that
// puts the item straight into the context menu of file managers that read service menus.
// Both live under the user's data folder ($XDG_DATA_HOME, else ~/.local/share), with the icon
// they show.

QString ApplicationEntryPath();
QString ServiceMenuPath();
QString LauncherIconPath();

// The shell host installed beside the extension module.
QString ShellHostPath(const QString& modulePath);

struct LauncherEntry
{
    QString hostPath;  // run with "--verb", the verb and the selected paths
    QString verb;
    QString name;  // what the file manager shows
    QString comment;
    HBITMAP icon = nullptr;  // none: the entries name no icon
};

// False when a file cannot be written.
bool WriteLauncherEntries(const LauncherEntry& entry);

void RemoveLauncherEntries();
