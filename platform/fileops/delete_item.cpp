/*
 * Removes single items. deleteFile checks the entry with lstat and unlinks it, but refuses folders
 * with EISDIR and protected files with EACCES. removeEmptyFolder leaves the emptiness check to
 * rmdir. Each failing call's errno goes to systemErrorStatus.
 */
#include "platform/fileops/file_operations.h"

#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

PlatformStatus deleteFile(const QByteArray& path)
{
    if (!isUsablePath(path))
        return systemErrorStatus(EINVAL);
    struct stat info { };
    // lstat, not stat: a symbolic link is judged and removed as the link itself, never its target.
    if (::lstat(path.constData(), &info) != 0)
        return systemErrorStatus(errno);
    // The folder check of isProtectedTarget has its own error here.
    if (S_ISDIR(info.st_mode))
        return systemErrorStatus(EISDIR);
    if (isProtectedTarget(path, info))
        return systemErrorStatus(EACCES);
    return systemErrorStatus(::unlink(path.constData()) == 0 ? 0 : errno);
}

PlatformStatus removeEmptyFolder(const QByteArray& path)
{
    if (!isUsablePath(path))
        return systemErrorStatus(EINVAL);
    return systemErrorStatus(::rmdir(path.constData()) == 0 ? 0 : errno);
}
