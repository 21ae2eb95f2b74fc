#pragma once

#include <QByteArray>

// Copies made under a fresh temporary name in `folder` (stored in `temp`), complete before they
// return 0; on failure nothing is left behind and an errno value is returned.

// A regular file (symbolic links followed) with content, permission bits, owner where allowed,
// user extended attributes, accessed and modified times, flushed to the disk.
int copyFileToTemp(const QByteArray& from, const QByteArray& folder, QByteArray& temp);

// A symbolic link itself, with its times where the file system keeps them.
int copySymlinkToTemp(const QByteArray& from, const QByteArray& folder, QByteArray& temp);
