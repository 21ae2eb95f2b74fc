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

// The old target is kept until the caller knows the whole operation worked.
int replaceTarget(const QByteArray& temp, const QByteArray& to, PlacedTemp& placed)
{
    struct stat target { };
    if (::lstat(to.constData(), &target) != 0)
        return errno == ENOENT ? renameNoReplace(temp, to) : errno;
    if (isProtectedTarget(to, target))
        return EEXIST;
    int error = exchange(temp, to);
    if (error == 0) {
        placed = {Placement::Exchanged, temp, {}};
        return 0;
    }
    if (error != EINVAL && error != ENOSYS)
        return error;
    // The old target comes back under its own spelling, which `to` need not be on a
    // case-insensitive file system.
    const QByteArray oldName = listedPath(to);
    QByteArray aside;
    if (error = renameToTempName(to, folderOf(to), aside); error != 0)
        return error;
    if (error = renameNoReplace(temp, to); error != 0) {
        renameNoReplace(aside, oldName);
        return error;
    }
    placed = {Placement::Displaced, aside, oldName};
    return 0;
}

}  // namespace

int placeTemp(const QByteArray& temp, const QByteArray& to, ExistingTarget existing, PlacedTemp& placed)
{
    placed = {};
    int error = renameNoReplace(temp, to);
    if (error == EEXIST && existing == ExistingTarget::Replace)
        error = replaceTarget(temp, to, placed);
    if (error != 0)
        ::unlink(temp.constData());
    return error;
}

void undoPlacement(const QByteArray& temp, const QByteArray& to, const PlacedTemp& placed)
{
    switch (placed.placement) {
    case Placement::New:
        ::unlink(to.constData());
        break;
    case Placement::Exchanged:
        // Should the swap back fail, the copy stays at the target rather than losing the old file.
        if (exchange(temp, to) == 0)
            ::unlink(temp.constData());
        break;
    case Placement::Displaced:
        // Should the copy refuse to go, the old target waits under its temporary name.
        if (::unlink(to.constData()) == 0)
            renameNoReplace(placed.oldTarget, placed.oldName);
        break;
    }
}

void finishPlacement(const PlacedTemp& placed)
{
    if (placed.placement != Placement::New)
        ::unlink(placed.oldTarget.constData());
}
