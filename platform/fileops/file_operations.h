#pragma once

#include "platform/platform_status.h"

#include <QByteArray>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <vector>

class FolderHandles;

// Paths are native byte strings, as found on disk. Failures carry the errno value and its text
// from systemErrorText.

// What a move or copy does when another item holds the target name.
enum class ExistingTarget {
    Keep,  // the operation fails with EEXIST
    Replace,  // a file is replaced in one step; a folder or a read-only file is still kept
};

// The file a move had to copy, as it was just before: its other names, if any, now name another file.
struct CopiedSource {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t links = 0;  // 0 when the move copied nothing
};

// Moves or renames a file or folder. A target that is the source's own entry (a case-only
// rename on a case-insensitive file system, its folder reached through another mount) is no
// conflict; another hard link of the file is a name of its own. Across file systems a file is
// copied into the target folder and the source removed afterwards; any failure leaves the source
// and a replaced target as they were and no copy behind. A folder cannot cross file systems (EXDEV).
// With `folders`, a target name that is free costs a single system call in folders kept open there.
PlatformStatus moveItem(const QByteArray& from, const QByteArray& to, ExistingTarget existing,
                        FolderHandles* folders = nullptr, CopiedSource* copied = nullptr);

// Makes `path` another name of the file at `existing`, replacing what `path` named in one step.
PlatformStatus linkOver(const QByteArray& existing, const QByteArray& path);

// Copies a file with its content, permission bits, accessed and modified times and its extended
// attributes (the attribute bits and ACLs among them). The copy appears under its name only
// when complete. A symbolic link is copied as the link, with the same target.
PlatformStatus copyFile(const QByteArray& from, const QByteArray& to, ExistingTarget existing);

// Removes a file or symbolic link, not a folder. A read-only file is refused (EACCES).
PlatformStatus deleteFile(const QByteArray& path);

// What another thread sees of a deleteTree under way, and how it stops one.
struct DeletionProgress {
    // File system calls that answered: a slow disk or share moves it, one that stopped answering does not.
    std::atomic<std::uint64_t> steps {0};
    // Once set, nothing more is removed and the deletion ends with ECANCELED.
    std::atomic<bool> stop {false};
};

// Removes the file, symbolic link or folder at `path`, a folder with everything in it, read-only files
// too as its folders' rights allow (as the toolkit's own file dialog removes). A link is removed as the
// link, never followed, and a folder replaced by a link while it is emptied is not entered. Stops
// at the first item that cannot be removed and names it in `failed` (empty on success): what was removed
// before it stays removed.
PlatformStatus deleteTree(const QByteArray& path, QByteArray& failed, DeletionProgress* progress = nullptr);

// Creates every missing folder along `folder`, appending each one made to `created`, outermost
// first. A failure gives its own error and keeps the folders made so far listed in `created`.
PlatformStatus createFolders(const QByteArray& folder, std::vector<QByteArray>& created);

// Removes a folder only when it is empty.
PlatformStatus removeEmptyFolder(const QByteArray& path);

inline bool isNameConflict(const PlatformStatus& status)
{
    return status.code == EEXIST;
}
