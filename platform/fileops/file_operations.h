#pragma once

#include "platform/platform_status.h"

#include <QByteArray>

#include <cerrno>

// Paths are native byte strings, as found on disk. Failures carry the errno value and its text
// from systemErrorText.

// What a move or copy does when another item holds the target name.
enum class ExistingTarget {
    Keep,     // the operation fails with EEXIST
    Replace,  // a file is replaced in one step; a folder or a read-only file is still kept
};

// Moves or renames a file or folder. A target that is the same file as the source (a case-only
// rename on a case-insensitive file system, a second hard link) is no conflict. Across file
// systems a file is copied into the target folder and the source removed afterwards; any failure
// leaves the source as it was and no copy behind. A folder cannot cross file systems (EXDEV).
PlatformStatus moveItem(const QByteArray& from, const QByteArray& to, ExistingTarget existing);

// Copies a file with its content, permission bits, accessed and modified times and its user
// extended attributes (the attribute bits among them). The copy appears under its name only
// when complete. Symbolic links are followed.
PlatformStatus copyFile(const QByteArray& from, const QByteArray& to, ExistingTarget existing);

// Removes a file or symbolic link, not a folder. A read-only file is refused (EACCES).
PlatformStatus deleteFile(const QByteArray& path);

// Removes a folder only when it is empty.
PlatformStatus removeEmptyFolder(const QByteArray& path);

inline bool isNameConflict(const PlatformStatus& status)
{
    return status.code == EEXIST;
}
