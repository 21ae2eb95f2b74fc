#pragma once

#include <QString>

// The per-user data folder with a trailing "/", created when missing: "Quillmark/" in the
// documents folder, else the program's data folder. Never a relative path.
QString GetUserDataFolder();
// Where GetUserDataFolder() is when the documents folder takes it, found without asking a disk.
QString GetPreferredUserDataFolder();

// Creates every missing folder of the folder part of `path` (the text up to its last "/"; a
// folder path must end in "/" to be created itself). True when that folder exists afterwards.
bool CreateFolderTree(const QString& path);
