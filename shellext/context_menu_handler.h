#pragma once

#include "shellext/shell_interfaces.h"

#include <QStringList>

// The shell's handler for the context menu of files, folders and drives: it keeps the
// selection, offers one item and starts the main program on the selection when it is chosen.
class CContextMenuHandler final : public IContextMenu, public IShellExtInit {
public:
    CContextMenuHandler();
    virtual ~CContextMenuHandler();

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override;
    HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) override;
    HRESULT GetCommandString(UINT_PTR offset, UINT type, UINT* reserved, char* buffer, UINT size) override;

    HRESULT Initialize(const ITEMIDLIST* folder, IDataObject* data, HKEY progIdKey) override;

private:
    HRESULT collectPaths(HDROP drop);

    ULONG m_refCount = 0;
    QStringList m_paths;
};
