/*
 * A data object that offers one format, the dropped-files list. GetData builds a new list from the
 * paths given at construction on every call. The object is reference counted from one and deletes
 * itself at zero.
 */
#include "shellext/host/drop_data_object.h"

namespace {

constexpr HRESULT DV_E_FORMATETC = hresultFromBits(0x80040064);

}  // namespace

DropDataObject::DropDataObject(const QStringList& paths) : m_paths(paths)
{
}

HRESULT DropDataObject::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DropDataObject::AddRef()
{
    return ++m_refCount;
}

ULONG DropDataObject::Release()
{
    if (--m_refCount > 0)
        return m_refCount;
    delete this;
    return 0;
}

HRESULT DropDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_INVALIDARG;
    // Any other format, or any medium but global memory, is refused with DV_E_FORMATETC.
    if (format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
        return DV_E_FORMATETC;
    auto* drop = new DropFileList;
    for (const QString& path : m_paths)
        drop->paths.push_back(path.toStdU16String());
    *medium = {TYMED_HGLOBAL, drop, nullptr};
    return S_OK;
}
