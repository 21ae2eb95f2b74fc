#include "platform/fileops/file_operations.h"

#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

bool isFolder(const QByteArray& path)
{
    struct stat info { };
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

PlatformStatus createFolders(const QByteArray& folder, std::vector<QByteArray>& created)
{
    QByteArray path = folder;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (!isUsablePath(path))
        return systemErrorStatus(EINVAL);
    // The missing folders, innermost first, found by walking up to one that exists.
    std::vector<QByteArray> missing;
    for (QByteArray step = path; !step.isEmpty() && step != "/" && !isFolder(step);) {
        missing.push_back(step);
        const qsizetype slash = step.lastIndexOf('/');
        step = slash > 0 ? step.left(slash) : QByteArray();
    }
    for (auto folderToMake = missing.rbegin(); folderToMake != missing.rend(); ++folderToMake) {
        if (::mkdir(folderToMake->constData(), 0777) == 0) {
            created.push_back(*folderToMake);
            continue;
        }
        // Another program may have made it meanwhile; anything else there is a real error.
        const int error = errno;
        if (error != EEXIST || !isFolder(*folderToMake))
            return systemErrorStatus(error);
    }
    return PlatformStatus::success();
}
