#pragma once

#include <QByteArray>

// Copies made under a fresh temporary name in `folder` (stored in `temp`), complete before they
// return 0; on failure nothing is left behind and an errno value is returned.

// Whether the copy must be on the disk before the caller goes on (it will remove the source).
enum class CopyDurability { Cached, Flushed };

// A regular file (symbolic links followed) with content, permission bits, owner where allowed,
// extended attributes, accessed and modified times.
int copyFileToTemp(const QByteArray& from, const QByteArray& folder, CopyDurability durability, QByteArray& temp);

// A symbolic link itself, with its times where the file system keeps them.
int copySymlinkToTemp(const QByteArray& from, const QByteArray& folder, QByteArray& temp);
