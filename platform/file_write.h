#pragma once

#include "platform/platform_status.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <sys/types.h>

// Writing a file as a whole: the bytes go to a new temporary file in the target's folder, created
// exclusively and without following links, so nothing planted under a name in a shared folder is
// opened or written through; it is flushed to the disk and then renamed over the target in one
// step, so the target holds the old or the new contents, never a part. The path's links are followed
// as ResolveOwnTarget follows them, the temporary file lies beside the file they lead to, and a link or
// folder of another user is refused.

// Creates the folder and every missing folder above it with mode 0700; folders that exist already
// are left as they are. True when the folder exists afterwards. Async-signal-safe.
bool CreatePrivateFolders(const char* folder);
bool CreatePrivateFolders(const QString& folder);

// Creates "<target>.<process id>-<n>.part" exclusively with the given mode and writes its path into
// `tempPath`; -1 when no such file could be made. Async-signal-safe.
int CreateExclusiveTemp(const char* target, mode_t mode, char* tempPath, std::size_t capacity);

// Flushes and closes the temporary file and renames it over the target; a failure removes it and
// gives the errno value. Async-signal-safe.
int PlaceExclusiveTemp(int fd, const char* tempPath, const char* target);

// The whole write. A file that exists keeps its permission bits; a new one gets 0666 less the umask,
// or `newMode` when given.
PlatformStatus SaveFileWhole(const QString& path, const QByteArray& bytes, mode_t newMode = 0666);

// The same, the file ending with exactly `mode` whether it existed or not: for files the program
// owns whole, whose mode decides whether they are run.
PlatformStatus SaveFileWholeWithMode(const QString& path, const QByteArray& bytes, mode_t mode);
