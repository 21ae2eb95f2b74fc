/*
 * Binds folder references from item-id lists. It accepts the Desktop and virtual roots as they
 * are, and accepts anything else only when its native path is an existing directory.
 */
#include "shell_folder_ref.h"

#include <sys/stat.h>

ShellFolderRef ShellFolderRef::FromAbsolute(const ItemIdList* list)
{
    ShellFolderRef folder;
    if (!list)
        return folder;
    const CShellPidl copy = CopyPidl(list);
    const PidlItemKind kind = GetPidlItemKind(list);
    // A Computer or Network item counts as a virtual root only when no real item follows it. Such
    // a root is kept without asking the file system.
    const bool virtualRoot =
        copy.IsDesktop()
        || ((kind == PidlItemKind::Computer || kind == PidlItemKind::Network) && !GetNextRealPidlItem(list));
    if (virtualRoot) {
        folder.m_pidl = copy;
        return folder;
    }
    // A link to a folder binds as the folder, as it does in a file manager.
    const QByteArray path = copy.GetNativePath();
    struct stat status;
    // stat follows symbolic links, so a link to a directory binds. A missing or non-directory path
    // leaves the reference null.
    if (!path.isEmpty() && stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        folder.m_pidl = copy;
    return folder;
}

ShellFolderRef ShellFolderRef::FromListed(const CShellPidl& folder)
{
    ShellFolderRef ref;
    ref.m_pidl = folder;
    return ref;
}

ShellFolderRef ShellFolderRef::FromRelative(const ShellFolderRef& parent, const ItemIdList* relative)
{
    if (!parent.IsValid() || !relative)
        return {};
    // An empty relative list means the parent itself.
    if (IsPidlTerminator(relative))
        return parent;
    return FromAbsolute(ConcatPidls(parent.m_pidl.Get(), relative).Get());
}
