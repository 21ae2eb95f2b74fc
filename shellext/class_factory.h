/*
 * Declares the factory for context-menu handlers; it is reference counted through AddRef and
 * Release.
 */
#pragma once

#include "shellext/com_base.h"

// Makes context-menu handlers for the shell.
class CContextMenuClassFactory final : public IClassFactory {
public:
    CContextMenuClassFactory();
    virtual ~CContextMenuClassFactory();

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    // Starts at zero; the first successful QueryInterface raises it to one.
    ULONG m_refCount = 0;
};
