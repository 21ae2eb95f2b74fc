#include "platform/fileops/temp_placement.h"

#include "platform/fileops/rename_primitives.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int exchange(const QByteArray& a, const QByteArray& b)
{
    return renameWithFlags(a, b, RENAME_EXCHANGE);
}

// A swap keeps the old target until the caller knows the whole operation worked.
int replaceTarget(const QByteArray& temp, const QByteArray& to, Placement& placement)
{
    struct stat target {};
    if (::lstat(to.constData(), &target) != 0)
        return errno == ENOENT ? renameNoReplace(temp, to) : errno;
    if (isProtectedTarget(to, target))
        return EEXIST;
    const int error = exchange(temp, to);
    if (error == 0) {
        placement = Placement::Exchanged;
        return 0;
    }
    if (error != EINVAL && error != ENOSYS)
        return error;
    if (::rename(temp.constData(), to.constData()) != 0)
        return errno;
    placement = Placement::Replaced;
    return 0;
}

}  // namespace

int placeTemp(const QByteArray& temp, const QByteArray& to, ExistingTarget existing, Placement& placement)
{
    placement = Placement::New;
    int error = renameNoReplace(temp, to);
    if (error == EEXIST && existing == ExistingTarget::Replace)
        error = replaceTarget(temp, to, placement);
    if (error != 0)
        ::unlink(temp.constData());
    return error;
}

void undoPlacement(const QByteArray& temp, const QByteArray& to, Placement placement)
{
    switch (placement) {
    case Placement::New:
        ::unlink(to.constData());
        break;
    case Placement::Exchanged:
        // Should the swap back fail, the copy stays at the target rather than losing the old file.
        if (exchange(temp, to) == 0)
            ::unlink(temp.constData());
        break;
    case Placement::Replaced:
        // The old target is gone; the complete copy stays rather than leaving nothing.
        break;
    }
}

void finishPlacement(const QByteArray& temp, Placement placement)
{
    if (placement == Placement::Exchanged)
        ::unlink(temp.constData());
}
