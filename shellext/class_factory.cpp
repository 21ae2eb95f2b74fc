/*
 * Reference counting and handler creation for the class factory: the shell asks it for IUnknown or
 * IClassFactory, then calls CreateInstance to get a new context-menu handler through the interface
 * it names. The factory adds itself to the module-wide object count while it lives, and LockServer
 * keeps a separate module-wide lock count.
 */
#include "shellext/class_factory.h"

#include "shellext/context_menu_handler.h"
#include "shellext/module_state.h"

#include <new>

CContextMenuClassFactory::CContextMenuClassFactory()
{
    ++g_objectCount;
}

CContextMenuClassFactory::~CContextMenuClassFactory()
{
    --g_objectCount;
}

HRESULT CContextMenuClassFactory::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    // Both interfaces are the same pointer, since IClassFactory derives from IUnknown.
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CContextMenuClassFactory::AddRef()
{
    return ++m_refCount;
}

ULONG CContextMenuClassFactory::Release()
{
    // A count of 2 returns 1 and keeps the object; a count of 1 reaches 0 and deletes it.
    if (m_refCount > 0 && --m_refCount > 0)
        return m_refCount;
    delete this;
    return 0;
}

HRESULT CContextMenuClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* handler = new (std::nothrow) CContextMenuHandler();
    if (!handler)
        return E_OUTOFMEMORY;
    // The new handler starts with no references. A successful query gives it its first one; a
    // failed query leaves it at zero, so it is deleted here.
    const HRESULT result = handler->QueryInterface(iid, object);
    if (!Succeeded(result))
        delete handler;
    return result;
}

HRESULT CContextMenuClassFactory::LockServer(BOOL lock)
{
    if (lock) {
        ++g_lockCount;
        return S_OK;
    }
    // An unlock without a matching lock is refused and leaves the count as it is.
    if (g_lockCount <= 0)
        return E_UNEXPECTED;
    --g_lockCount;
    return S_OK;
}
