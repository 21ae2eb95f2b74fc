#pragma once

#include "platform/fileops/file_operations.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One planned change, built from one selected row before the walk starts. Folder texts are native
// paths ending in "/"; the new name keeps "\" for a sub-path until the move.
struct RENAMEPAIR {
    int row = -1;
    QByteArray sourceFolder;
    QByteArray oldName;
    QByteArray targetFolder;
    QString newName;
    int64_t takenDate = 0;
    bool isFolder = false;
    bool hasNewLocation = false;  // moved or copied to a planned folder rather than renamed in place
};

// What a history entry did on disk, so that undo knows what it may take back.
enum class RenameHistoryKind {
    Moved,
    Copied,  // the source stayed; undo leaves the copy
    FolderCreated,  // created by this run at the new path
    FolderExisting,  // the new location already held the folder
    AttributesOnly,  // no new path
};

// A folder's modified time before the run first changed what it holds, to the nanosecond.
struct FolderModifiedTime {
    QByteArray path;
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
};

// One performed change of the last run. Times are seconds since 1970; 0 = unknown, left alone.
struct RENAMEHISTORY {
    QByteArray oldPath;
    QByteArray newPath;  // empty for attributes and times only
    bool isFolder = false;
    uint32_t attributes = 0;
    int64_t created = 0;
    int64_t modified = 0;
    int64_t accessed = 0;
    RenameHistoryKind kind = RenameHistoryKind::Moved;
    bool timesChanged = false;
    bool attributesChanged = false;
    // The nanoseconds of the three times, so that undo puts back exactly what was read.
    uint32_t createdNanoseconds = 0;
    uint32_t modifiedNanoseconds = 0;
    uint32_t accessedNanoseconds = 0;
    // Folders made for this change along the new path, outermost first; undo removes them when empty.
    std::vector<QByteArray> createdFolders {};
    // The folders this change was the first to touch (its own, the target's nearest existing one).
    std::vector<FolderModifiedTime> folderTimes {};
    // The file as it was before a move that had to copy it (to another mount).
    CopiedSource copied {};
};

// Oldest first.
using RenameHistoryList = std::vector<RENAMEHISTORY>;
