#pragma once

#include <QByteArray>

#include <sys/stat.h>

// Building blocks of the file operations; those returning int give 0 or an errno value.

// How often a temporary name is drawn again when one is taken.
constexpr int kTempNameAttempts = 100;

// Empty paths and paths holding a NUL byte would name some other file in a system call.
bool isUsablePath(const QByteArray& path);

// The folder part of a path with its trailing "/", or empty for a bare name.
QByteArray folderOf(const QByteArray& path);

// `folder` followed by `name`, in memory of exactly that size: a run keeps two paths of every item
// it changes for undo, and "+" would leave up to as much again unused behind each.
QByteArray joinedPath(const QByteArray& folder, const QByteArray& name);

// A name in `folder` that this process has not handed out before; it may still exist.
QByteArray freshTempPath(const QByteArray& folder);

bool isSameFile(const struct stat& a, const struct stat& b);

// The last component of a path, without trailing slashes.
QByteArray nameOf(const QByteArray& path);

// Whether two paths lead to one directory entry: the same spelling in one folder, that folder
// reached through another mount, or another spelling of the name or of any folder on the way that a
// case-insensitive file system folds onto the entry, also where it gives each spelling an inode
// number of its own. Two hard links are two entries.
bool isSameEntry(const QByteArray& a, const QByteArray& b, const struct stat& aInfo, const struct stat& bInfo);

// `path` spelled as its folder lists the entry it reaches: on a case-insensitive file system the
// one listed name that differs from it only in letter case; `path` itself otherwise.
QByteArray listedPath(const QByteArray& path);

// Whether the file system holding `path` finds names without regard to letter case: another
// spelling of its name reaches an entry that its folder does not list so. Where the item is gone
// or its name has no letters, its nearest folder that can tell is asked.
bool foldsLetterCase(const QByteArray& path);

// renameat2 with `flags`; EINVAL where the file system does not know them.
int renameWithFlags(const QByteArray& from, const QByteArray& to, unsigned flags);

// Renames without ever replacing: EEXIST when `to` exists.
int renameNoReplace(const QByteArray& from, const QByteArray& to);

// Renames `from` to an unused temporary name in `folder`, stored in `temp`.
int renameToTempName(const QByteArray& from, const QByteArray& folder, QByteArray& temp);

// A target that a replacing move or copy must leave alone: a folder, or a file marked read-only
// (the same protection a delete gives it).
bool isProtectedTarget(const QByteArray& path, const struct stat& info);
