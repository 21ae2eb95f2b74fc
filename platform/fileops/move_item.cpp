#include "platform/fileops/file_operations.h"

#include "platform/fileops/fileop_faults.h"
#include "platform/fileops/folder_handles.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"
#include "platform/fileops/temp_copy.h"
#include "platform/fileops/temp_journal.h"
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

// Both paths lead to the source's own entry. Under its own name the item is already where it
// should be; another spelling (a case-only rename on a case-insensitive file system) goes through
// a temporary name, since a direct rename would change nothing. The new name is given in the
// source's folder, which also serves when the target path reached it through another mount.
int renameSameEntry(const QByteArray& from, const QByteArray& to)
{
    const QByteArray name = nameOf(to);
    if (name == nameOf(from))
        return 0;
    // Killed between the two renames, the item is under neither name: the journal has the next start
    // give it its old one back.
    QByteArray temp;
    int error = EEXIST;
    for (int attempt = 0; attempt < kTempNameAttempts && error == EEXIST; ++attempt) {
        temp = freshTempPath(folderOf(from));
        // Unnoted, the item keeps its name.
        if (const int unnoted = noteRespellingUnderTemp(temp, from); unnoted != 0)
            return unnoted;
        error = renameNoReplace(from, temp);
    }
    if (error == 0) {
        error = renameNoReplace(temp, folderOf(from) + name);
        if (error != 0)
            renameNoReplace(temp, from);  // should even this fail, the item waits under the temporary name
    }
    forgetRespelling();
    return error;
}

// The target name exists. Another hard link of the source is a name of its own: kept unless
// replacing is allowed, and then dropping the source's name leaves the file under the target name
// (rename(2) does nothing at all between two links of one file).
int moveOntoExisting(const QByteArray& from, const QByteArray& to, ExistingTarget existing, bool crossesMounts)
{
    struct stat source { };
    struct stat target { };
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    if (::lstat(to.constData(), &target) != 0)
        return errno;
    if (isSameEntry(from, to, source, target))
        return renameSameEntry(from, to);
    if (existing == ExistingTarget::Keep || isProtectedTarget(to, target))
        return EEXIST;
    if (isSameFile(source, target))
        return ::unlink(from.constData()) == 0 ? 0 : errno;
    if (crossesMounts)
        return EXDEV;  // the copy replaces the target, see moveAcrossFileSystems
    if (::rename(from.constData(), to.constData()) != 0)
        return errno;
    // rename(2) does nothing between two names of one file, which inode numbers do not always tell
    // (FUSE, SMB): a source still there was not moved.
    struct stat after { };
    return ::lstat(from.constData(), &after) == 0 ? EEXIST : 0;
}

int moveAcrossFileSystems(const QByteArray& from, const QByteArray& to, ExistingTarget existing, CopiedSource* copied)
{
    struct stat source { };
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    // The target may be the source itself, reached through another mount of its folder: copying
    // onto it and removing the source would lose the file.
    if (struct stat target {}; ::lstat(to.constData(), &target) == 0) {
        if (const int error = moveOntoExisting(from, to, existing, true); error != EXDEV)
            return error;
    } else if (errno != ENOENT) {
        return errno;
    }
    QByteArray temp;
    int error = EXDEV;
    if (S_ISREG(source.st_mode))
        error = copyFileToTemp(from, folderOf(to), CopyDurability::Flushed, temp);
    else if (S_ISLNK(source.st_mode))
        error = copySymlinkToTemp(from, folderOf(to), temp);
    if (error != 0)
        return error;

    // Killed from here until the source is gone, the item would be in both places; the next start
    // removes the source when the copy stands whole at its name. Without that note the item stays where it is.
    if (error = noteMoveBeforeRemoval(from, to); error != 0) {
        ::unlink(temp.constData());
        return error;
    }
    PlacedTemp placed;
    if (error = placeTemp(temp, to, existing, placed); error != 0) {
        forgetMoveBeforeRemoval();
        return error;
    }
    // The new entry reaches the disk before the source goes, so a crash cannot lose both.
    syncFolder(folderOf(to));
    error = activeFileOpFaults().sourceRemovalError;
    if (error == 0 && ::unlink(from.constData()) != 0)
        error = errno;
    if (error != 0) {
        undoPlacement(temp, to, placed);
        forgetMoveBeforeRemoval();
        return error;
    }
    forgetMoveBeforeRemoval();
    finishPlacement(placed);
    if (copied && S_ISREG(source.st_mode))
        *copied = {uint64_t(source.st_dev), uint64_t(source.st_ino), uint64_t(source.st_nlink)};
    return 0;
}

// A rename between the names in their open folders: 0, EEXIST, or -1 for any other outcome, which
// the rename by path then tells apart (a file system without the flag, another mount, a folder
// replaced meanwhile).
int renameInOpenFolders(const QByteArray& from, const QByteArray& to, FolderHandles& folders)
{
    if (activeFileOpFaults().renameFlagsUnsupported)
        return -1;
    const qsizetype fromName = from.lastIndexOf('/') + 1;
    const qsizetype toName = to.lastIndexOf('/') + 1;
    if (fromName == 0 || toName == 0 || fromName == from.size() || toName == to.size())
        return -1;
    const int fromFolder = folders.Open(QByteArrayView(from).first(fromName));
    const int toFolder = folders.Open(QByteArrayView(to).first(toName));
    if (fromFolder < 0 || toFolder < 0)
        return -1;
    if (::renameat2(fromFolder, from.constData() + fromName, toFolder, to.constData() + toName, RENAME_NOREPLACE) == 0)
        return 0;
    return errno == EEXIST ? EEXIST : -1;
}

PlatformStatus moveItemNow(const QByteArray& from, const QByteArray& to, ExistingTarget existing,
                           FolderHandles* folders, CopiedSource* copied)
{
    if (!isUsablePath(from) || !isUsablePath(to))
        return systemErrorStatus(EINVAL);
    int error = -1;
    if (activeFileOpFaults().renameCrossesFileSystems)
        error = EXDEV;
    else if (folders)
        error = renameInOpenFolders(from, to, *folders);
    if (error < 0)
        error = renameNoReplace(from, to);
    switch (error) {
    case EEXIST:
        // Without the no-replace flag a taken name is seen before the file systems are compared.
        if (const int replaced = moveOntoExisting(from, to, existing, false); replaced != EXDEV)
            return systemErrorStatus(replaced);
        return systemErrorStatus(moveAcrossFileSystems(from, to, existing, copied));
    case EXDEV:
        return systemErrorStatus(moveAcrossFileSystems(from, to, existing, copied));
    default:
        return systemErrorStatus(error);
    }
}

}  // namespace

PlatformStatus moveItem(const QByteArray& from, const QByteArray& to, ExistingTarget existing, FolderHandles* folders,
                        CopiedSource* copied)
{
    PlatformStatus status = moveItemNow(from, to, existing, folders, copied);
    if (folders && status.ok()) {
        folders->ForgetUnder(from);
        folders->ForgetUnder(to);
    } else if (folders) {
        folders->Forget();  // a failure may have left the item under a temporary name
    }
    return status;
}

PlatformStatus linkOver(const QByteArray& existing, const QByteArray& path)
{
    if (!isUsablePath(existing) || !isUsablePath(path))
        return systemErrorStatus(EINVAL);
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        const QByteArray temp = freshTempPath(folderOf(path));
        if (::link(existing.constData(), temp.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return systemErrorStatus(errno);
        }
        if (::rename(temp.constData(), path.constData()) == 0) {
            ::unlink(temp.constData());  // still there when `path` was already a name of the file
            return PlatformStatus::success();
        }
        const int error = errno;
        ::unlink(temp.constData());
        return systemErrorStatus(error);
    }
    return systemErrorStatus(EEXIST);
}
