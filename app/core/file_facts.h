#pragma once

#include <QString>

// Size and times of a file by path or open descriptor. Times are FILETIME values: 100-ns
// intervals since 1601-01-01 UTC. Safe on any thread; nothing is kept.

// False for a descriptor that is not open.
bool GetFileSizeByHandle(int fd, quint64& size);
// False when the path names no file (a folder included).
bool GetFileSizeByName(const QString& path, quint64& size);
// Folders too. The creation time is 0 where the file system keeps none.
bool GetFileTimesByName(const QString& path, quint64& created, quint64& accessed, quint64& written);
