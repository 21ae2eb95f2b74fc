#include "platform/fileops/file_operations.h"

#include "platform/fileops/fileop_faults.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"
#include "platform/fileops/temp_copy.h"
#include "platform/fileops/temp_placement.h"
#include "platform/fileops/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void syncFolder(const QByteArray& folder)
{
    UniqueFd fd(::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.get());
}

// Both names lead to one file. On a case-insensitive file system the target name is the
// source's own entry, so a direct rename would change nothing; moving away first frees it.
// A second hard link keeps the file under the target name, so only the old name goes.
int moveOntoSameFile(const QByteArray& from, const QByteArray& to, const struct stat& source)
{
    QByteArray temp;
    if (const int error = renameToTempName(from, folderOf(from), temp); error != 0)
        return error;
    int error = renameNoReplace(temp, to);
    if (error == 0)
        return 0;
    struct stat target {};
    if (error == EEXIST && ::lstat(to.constData(), &target) == 0 && isSameFile(target, source)) {
        if (::unlink(temp.constData()) == 0)
            return 0;
        error = errno;
    }
    // Should even this fail, the file waits under the temporary name; nothing is lost.
    renameNoReplace(temp, from);
    return error;
}

int moveOntoExisting(const QByteArray& from, const QByteArray& to, ExistingTarget existing)
{
    struct stat source {};
    struct stat target {};
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    if (::lstat(to.constData(), &target) != 0)
        return errno == ENOENT ? renameNoReplace(from, to) : errno;
    if (isSameFile(source, target))
        return moveOntoSameFile(from, to, source);
    if (existing == ExistingTarget::Keep || isProtectedTarget(to, target))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

int moveAcrossFileSystems(const QByteArray& from, const QByteArray& to, ExistingTarget existing)
{
    struct stat source {};
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    QByteArray temp;
    int error = EXDEV;
    if (S_ISREG(source.st_mode))
        error = copyFileToTemp(from, folderOf(to), CopyDurability::Flushed, temp);
    else if (S_ISLNK(source.st_mode))
        error = copySymlinkToTemp(from, folderOf(to), temp);
    if (error != 0)
        return error;

    Placement placement = Placement::New;
    if (error = placeTemp(temp, to, existing, placement); error != 0)
        return error;
    // The new entry reaches the disk before the source goes, so a crash cannot lose both.
    syncFolder(folderOf(to));
    error = activeFileOpFaults().sourceRemovalError;
    if (error == 0 && ::unlink(from.constData()) != 0)
        error = errno;
    if (error != 0) {
        undoPlacement(temp, to, placement);
        return error;
    }
    finishPlacement(temp, placement);
    return 0;
}

}  // namespace

PlatformStatus moveItem(const QByteArray& from, const QByteArray& to, ExistingTarget existing)
{
    if (!isUsablePath(from) || !isUsablePath(to))
        return systemErrorStatus(EINVAL);
    const int error = activeFileOpFaults().renameCrossesFileSystems ? EXDEV : renameNoReplace(from, to);
    switch (error) {
    case EEXIST:
        return systemErrorStatus(moveOntoExisting(from, to, existing));
    case EXDEV:
        return systemErrorStatus(moveAcrossFileSystems(from, to, existing));
    default:
        return systemErrorStatus(error);
    }
}
