/*
 * Reads and restores folders' modified times, never following symbolic links.
 */
#include "engine/rename/folder_times.h"

#include "platform/file_times.h"

#include <algorithm>

std::optional<FolderModifiedTime> ReadNearestFolderTime(QByteArray folder)
{
    // Each failed read cuts the last component: "a/b/c" tries "a/b", then "a"; a path with no
    // slash left becomes empty and ends the loop.
    for (; !folder.isEmpty(); folder.truncate(std::max<qsizetype>(0, folder.lastIndexOf('/')))) {
        if (FileTimes times; readFileTimes(folder, times, LinkHandling::NoFollow).ok())
            return FolderModifiedTime {folder, times.modified.seconds, times.modified.nanoseconds};
    }
    return std::nullopt;
}

void RestoreFolderTimes(const std::vector<FolderModifiedTime>& folderTimes)
{
    for (auto folder = folderTimes.rbegin(); folder != folderTimes.rend(); ++folder)
        writeFileTimes(folder->path, std::nullopt, std::nullopt, FileTimestamp {folder->seconds, folder->nanoseconds},
                       LinkHandling::NoFollow);
}
