#pragma once

#include "engine/rename/rename_records.h"

#include <QByteArray>

#include <optional>
#include <vector>

// The modified time of `folder`, else of the nearest of its parents that can be read: the folder a change
// inside it will touch first, when folders along the way are still to be made.
std::optional<FolderModifiedTime> ReadNearestFolderTime(QByteArray folder);

// Puts back folders' modified times, newest first: a folder noted again under another spelling (a
// case-insensitive file system) gets the time first read. A folder that is gone has nothing to restore.
void RestoreFolderTimes(const std::vector<FolderModifiedTime>& folderTimes);
