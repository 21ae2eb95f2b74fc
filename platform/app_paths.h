#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// The folders the program works with. Each honours its XDG variable and can be replaced by a
// QMK_* variable so that tests never touch the real home folder:
//   QMK_PROGRAM_DIR, QMK_DATA_DIR, QMK_CONFIG_DIR, QMK_DOCUMENTS_DIR, QMK_RUNTIME_DIR.
// Folder results carry no trailing "/".
namespace AppPaths {

// Folder of the running executable.
QString programFolder();

// The user's home folder, $HOME by its bytes as the user set it; nothing on disk is asked.
QString homeFolder();

// The process's current folder, its name read by the rule of NameText.
QString currentFolder();

// Base of per-user configuration: QMK_CONFIG_DIR, else userConfigHome().
QString configHome();

// The user's own base folders, shared with other programs: $XDG_CONFIG_HOME, else ~/.config, and
// $XDG_DATA_HOME, else ~/.local/share, as the user set them (userVariable).
QString userConfigHome();
QString userDataHome();

// Per-user data folder of the program: $XDG_DATA_HOME/Quillmark, else ~/.local/share/Quillmark.
QString dataFolder();

// The user's documents folder (xdg-user-dirs), the home folder when none is known.
QString documentsFolder();

// Private folder for locks, sockets and shared areas: $XDG_RUNTIME_DIR/quillmark, else a folder
// /tmp/quillmark-<uid>. Created with mode 0700; an existing one must belong to the user and be
// closed to others, otherwise the result is empty.
QString runtimeFolder();

// A folder only this user may enter: created with mode 0700, or checked (owner, mode made 0700) when it
// exists already. False when it cannot be made so.
bool makePrivateFolder(const QString& folder);

// Points `variable`, one of the toolkit's per-user folders (HOME, XDG_CONFIG_HOME, ...), at `standIn` for this
// process, as when the user's own folder does not answer. The functions above (runtimeFolder() aside) and
// userVariable() go on naming the folder the user set (the user's value is kept in QMK_USER_<variable>), and the
// programs it starts get the user's value back (userEnvironment()). Before QApplication only.
void moveToolkitFolder(const char* variable, const QByteArray& standIn);

// The environment variable as the user set it, before moveToolkitFolder.
QByteArray userVariable(const char* variable);

// Whether moveToolkitFolder moved any variable of this process.
bool toolkitFolderMoved();

// The environment a program the user starts from here gets, as "NAME=value" entries for execve: every variable
// moved for the toolkit back to the user's value (left out when the user had not set it), no QMK_USER_* (they
// describe this process alone), and the StartedProgramVariables over the process's own. With nothing moved or
// set, this process's environment as it is.
QByteArrayList userEnvironment();

// `path` (clean) with a leading stand-in folder of moveToolkitFolder replaced by the user's folder it stands
// in for: where the toolkit names a place in a stand-in (QDir::homePath(), QStandardPaths), the user meant
// theirs. Any other path as it is.
QString userPathFor(const QString& path);

// The per-user profile file that stands in for the registry profile of the program.
QString userProfilePath();

// Folder beside the profile holding the other registry hives (one store file each).
QString registryFolder();

// Preferences file: a writable Quillmark.ini beside the program (portable use), else
// <config home>/Quillmark/Quillmark.ini.
QString preferencesIniPath();

}  // namespace AppPaths
