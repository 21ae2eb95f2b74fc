#pragma once

#include "shellext/shell_menu.h"

#include <QString>
#include <QStringList>

// Per-user entries through which file managers run the shell host on their selection: an
// application entry that "Open with" offers for folders and files, Dolphin's service menu, a
// Nautilus script, a Thunar custom action and a Nemo action, with the icon they show. Each file
// manager gets its entry only when it is installed (its program is on PATH) or has its folder in
// the user's data or configuration folder ($XDG_DATA_HOME, $XDG_CONFIG_HOME).

QString ApplicationEntryPath();
QString ServiceMenuPath();
QString NautilusScriptPath();
QString ThunarActionsPath();
QString NemoActionPath();
QString LauncherIconPath();

// The shell host installed beside the extension module.
QString ShellHostPath(const QString& modulePath);

struct LauncherEntry {
    QString hostPath;  // run with "--verb", the verb and the selected paths
    QString verb;
    QString name;  // what the file manager shows
    QString comment;
    HBITMAP icon = nullptr;  // none: the entries name no icon
};

// False when a file cannot be written. Folders that did not exist before are added to
// `createdFolders`, so that removing the entries can take them away again.
bool WriteLauncherEntries(const LauncherEntry& entry, QStringList& createdFolders);

// Removes every entry (from Thunar's shared actions file only Quillmark's action, the file only
// when no other action is left), then those of `createdFolders` that are left empty.
void RemoveLauncherEntries(const QStringList& createdFolders);
