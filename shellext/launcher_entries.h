#pragma once

#include <QString>

// Per-user entries through which file managers run the shell host on their selection: an
// application entry that "Open with" offers for every file and folder, and a service menu that
// puts the item straight into the context menu of file managers that read service menus.
// Both live under the user's data folder ($XDG_DATA_HOME, else ~/.local/share).

QString ApplicationEntryPath();
QString ServiceMenuPath();

// The shell host installed beside the extension module.
QString ShellHostPath(const QString& modulePath);

// Entries that run `hostPath` with "--verb", `verb` and the selected paths; `name` and
// `comment` are what the file manager shows. False when a file cannot be written.
bool WriteLauncherEntries(const QString& hostPath, const QString& verb, const QString& name,
                          const QString& comment);

void RemoveLauncherEntries();
