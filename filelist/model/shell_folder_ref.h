#pragma once

#include "shell_pidl.h"

// A folder bound for listing or for the tree: the Desktop, a virtual root or an existing directory.
// A failed bind leaves no reference.
class ShellFolderRef {
public:
    ShellFolderRef() = default;

    static ShellFolderRef FromAbsolute(const ItemIdList* list);
    static ShellFolderRef FromRelative(const ShellFolderRef& parent, const ItemIdList* relative);
    // The folder a listing read rows from, taken as it was then: asks the file system nothing.
    static ShellFolderRef FromListed(const CShellPidl& folder);

    bool IsValid() const { return !m_pidl.IsNull(); }
    const CShellPidl& GetPidl() const { return m_pidl; }
    QString GetPath() const { return m_pidl.GetPath(); }
    QByteArray GetNativePath() const { return m_pidl.GetNativePath(); }

private:
    CShellPidl m_pidl;
};
