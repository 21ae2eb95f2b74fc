#pragma once

#include "platform/fileops/file_operations.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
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
enum class RenameHistoryKind : uint8_t {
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

// What only some changes leave for undo: new times, folders made or first touched, a copy across mounts.
struct RenameHistoryDetails {
    // Times are seconds since 1970; 0 = unknown, left alone. The nanoseconds, so that undo puts back
    // exactly what was read.
    int64_t created = 0;
    int64_t modified = 0;
    int64_t accessed = 0;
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

// One performed change of the last run. A plain rename keeps no details: a run of many items
// appends one entry each, and the list stays a quarter of the size it would be with them inline.
struct RENAMEHISTORY {
    QByteArray oldPath;
    QByteArray newPath;  // empty for attributes and times only
    uint32_t attributes = 0;
    bool isFolder = false;
    RenameHistoryKind kind = RenameHistoryKind::Moved;
    bool timesChanged = false;
    bool attributesChanged = false;
    std::unique_ptr<RenameHistoryDetails> details {};

    RENAMEHISTORY() = default;
    // Field by field, in the record's order.
    RENAMEHISTORY(QByteArray from, QByteArray to, bool folder, uint32_t attributesBefore, int64_t created,
                  int64_t modified, int64_t accessed, RenameHistoryKind what);
    RENAMEHISTORY(const RENAMEHISTORY& other);
    RENAMEHISTORY(RENAMEHISTORY&&) noexcept = default;
    RENAMEHISTORY& operator=(const RENAMEHISTORY& other);
    RENAMEHISTORY& operator=(RENAMEHISTORY&&) noexcept = default;
    ~RENAMEHISTORY() = default;

    // Made on first use.
    RenameHistoryDetails& Details();
    // Empty details for an entry without any.
    const RenameHistoryDetails& DetailsOrNone() const;
};

inline RENAMEHISTORY::RENAMEHISTORY(const RENAMEHISTORY& other)
    : oldPath(other.oldPath), newPath(other.newPath), attributes(other.attributes), isFolder(other.isFolder),
      kind(other.kind), timesChanged(other.timesChanged), attributesChanged(other.attributesChanged),
      details(other.details ? std::make_unique<RenameHistoryDetails>(*other.details) : nullptr)
{
}

inline RENAMEHISTORY::RENAMEHISTORY(QByteArray from, QByteArray to, bool folder, uint32_t attributesBefore,
                                    int64_t created, int64_t modified, int64_t accessed, RenameHistoryKind what)
    : oldPath(std::move(from)), newPath(std::move(to)), attributes(attributesBefore), isFolder(folder), kind(what)
{
    if (created != 0 || modified != 0 || accessed != 0) {
        Details().created = created;
        details->modified = modified;
        details->accessed = accessed;
    }
}

inline RENAMEHISTORY& RENAMEHISTORY::operator=(const RENAMEHISTORY& other)
{
    if (this != &other)
        *this = RENAMEHISTORY(other);
    return *this;
}

inline RenameHistoryDetails& RENAMEHISTORY::Details()
{
    if (!details)
        details = std::make_unique<RenameHistoryDetails>();
    return *details;
}

inline const RenameHistoryDetails& RENAMEHISTORY::DetailsOrNone() const
{
    static const RenameHistoryDetails none;
    return details ? *details : none;
}

// Oldest first.
using RenameHistoryList = std::vector<RENAMEHISTORY>;
