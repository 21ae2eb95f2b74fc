#pragma once

#include "platform/platform_status.h"

#include <QByteArray>

// Moves a file or folder into the desktop's trash, as the freedesktop.org trash rules have it: the
// home trash for an item on the file system of the user's data folder, else a ".Trash-<uid>" folder
// at the top of the item's own file system, so the item is renamed, never copied. The record beside
// it keeps the former path byte for byte. The item keeps its name there unless the trash holds that
// name already; nothing is ever replaced.
PlatformStatus moveToTrash(const QByteArray& path);
