#pragma once

#include <QIcon>
#include <QString>

// Small icons of file types, by index into a process-wide list, as the file list draws them.
// The type comes from the file name alone (never the contents); folders share one index.
// Indexes of extensions are cached, up to 200 of them; "exe", "ico", "lnk" and "cur" are always
// asked again, as their icons belong to the single file. Called by one listing at a time.

constexpr quint32 kFileAttributeDirectory = 0x10;

int GetSystemIconIndex(const QString& path, quint32 attributes);
// Empties the extension cache when it holds anything.
void ResetIconCache();
// The icon at an index of the list; a null icon for an unknown index. UI thread only.
QIcon SystemIconAt(int index);
// The theme icon name at an index; empty for an unknown index. Any thread.
QString SystemIconNameAt(int index);

// How an index is found: by the path's name (the folder index for a folder). Tests replace it
// to count the questions; nullptr restores the MIME database.
using SystemIconQuery = int (*)(const QString& path, bool folder);
void SetSystemIconQuery(SystemIconQuery query);
