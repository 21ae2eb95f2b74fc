/*
 * Copies one file or symbolic link to a new path by building a temporary copy in the target's
 * folder and placing it with placeTemp. checkTarget refuses a taken target before any byte is
 * copied, and finishPlacement completes a successful placement.
 */
#include "platform/fileops/file_operations.h"

#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"
#include "platform/fileops/temp_copy.h"
#include "platform/fileops/temp_placement.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Settles a taken target before any byte is copied; placing the copy checks again.
int checkTarget(const QByteArray& from, const QByteArray& to, ExistingTarget existing)
{
    struct stat target { };
    // lstat judges a link at the target as a link; a missing target passes at once.
    if (::lstat(to.constData(), &target) != 0)
        return errno == ENOENT ? 0 : errno;
    if (existing == ExistingTarget::Keep || isProtectedTarget(to, target))
        return EEXIST;
    struct stat source { };
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    // Copying onto the source itself, or onto another name for the same entry, is refused with
    // EEXIST even when replacing is allowed.
    return isSameFile(source, target) || isSameEntry(from, to, source, target) ? EEXIST : 0;
}

int copyAndPlace(const QByteArray& from, const QByteArray& to, ExistingTarget existing)
{
    if (const int error = checkTarget(from, to, existing); error != 0)
        return error;
    struct stat source { };
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    // A link is copied as the link, as a move keeps it.
    QByteArray temp;
    const int copied = S_ISLNK(source.st_mode) ? copySymlinkToTemp(from, folderOf(to), temp)
                                               : copyFileToTemp(from, folderOf(to), CopyDurability::Cached, temp);
    if (copied != 0)
        return copied;
    PlacedTemp placed;
    if (const int error = placeTemp(temp, to, existing, placed); error != 0)
        return error;
    finishPlacement(placed);
    return 0;
}

}  // namespace

PlatformStatus copyFile(const QByteArray& from, const QByteArray& to, ExistingTarget existing)
{
    // Paths that isUsablePath rejects give EINVAL before anything on disk is touched.
    if (!isUsablePath(from) || !isUsablePath(to))
        return systemErrorStatus(EINVAL);
    return systemErrorStatus(copyAndPlace(from, to, existing));
}
