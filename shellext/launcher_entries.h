#pragma once

#include "shellext/shell_menu.h"

#include <QString>
#include <QStringList>

// Per-user entries through which file managers run the shell host on their selection: an
// application entry that "Open with" offers for folders and files, Dolphin's service menu, a
// Nautilus script, a Thunar custom action and a Nemo action, with the icon they show. Each file
// manager gets its entry only when it is installed (its program is on PATH) or has its folder in
// the user's data or configuration folder ($XDG_DATA_HOME, $XDG_CONFIG_HOME as the user set them: never a
// stand-in that a program of this project was given for one that did not answer).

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

// What registration made that was not there before, kept between registering and unregistering
// so that unregistering takes away exactly that.
struct LauncherRecord {
    QStringList createdFolders;  // outermost first
    // When registration created Thunar's personal actions file: ThunarActionsDigest of what it
    // wrote there. Empty when the file was the user's.
    QString thunarBaseDigest;
};

// Adds the folders along `folder` that do not exist yet to `createdFolders`, outermost first.
void NoteMissingFolders(const QString& folder, QStringList& createdFolders);

// False, after telling the user, when a file cannot be written. Thunar reads only the first actions file it finds, so a
// personal file that registration creates starts with the system's actions, as Thunar's own
// editor does.
bool WriteLauncherEntries(const LauncherEntry& entry, LauncherRecord& record);

// Removes every entry and Quillmark's action from Thunar's actions file; that file goes only when
// registration created it and it holds no other actions than those registration copied into it.
// Then those of the created folders that are left empty. Failures are told, and the rest goes on.
void RemoveLauncherEntries(const LauncherRecord& record);
