#pragma once

#include "platform/platform_status.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

// Where a write to one of the program's own files lands. The user's own links are followed, so a settings or
// favourites file kept in a synced folder and linked into place is written where it lies; a link, or the folder
// that would hold the file, belonging to another user is refused, since that user could point it anywhere. Links
// and folders of root count as the user's own: root's system folders are where everybody's files lie.

// The value ResolveOwnTarget gives for a link or folder of another user.
constexpr int kForeignOwner = -1;

// Follows the links of `path` to the file it names (which need not exist) and writes that file's path, free of
// links, into `resolved`. 0 when it lies in a folder of the user or root through links of theirs only; otherwise
// an errno value (ENOTDIR where a file stands in place of a folder), or kForeignOwner with `resolved` naming the
// link or folder of another user. Async-signal-safe.
int ResolveOwnTarget(const char* path, char* resolved, std::size_t capacity);

// The same for a path in name text: the target's path, or a failure whose text says why, one sentence for an
// error prompt.
struct OwnTarget {
    QByteArray path;
    PlatformStatus status;
};
OwnTarget ResolveOwnTarget(const QString& path);

// The sentence that refuses a link or folder of another user, naming it.
QString ForeignOwnerText(const QByteArray& offender);

// Opens the regular file that `path` leads to, as ResolveOwnTarget leads, with `flags` (O_WRONLY, O_CREAT,
// O_APPEND, O_TRUNC...); one made new gets mode 0600. The file is opened in its folder, itself opened without
// following a link and checked again, and never through a link: one put at any of the names since they were
// checked is refused. Never waits on a FIFO or a device. -1 with `status` saying why otherwise.
int OpenOwnFile(const QString& path, int flags, PlatformStatus& status);
