#pragma once

#include "shellext/shell_interfaces.h"

#include <QStringList>

// The selection as the shell hands it to an extension: a data object that yields the
// dropped-files list of its paths.
class DropDataObject final : public IDataObject {
public:
    // Starts with one reference, the caller's.
    explicit DropDataObject(const QStringList& paths);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override;

private:
    ~DropDataObject() = default;

    ULONG m_refCount = 1;
    QStringList m_paths;
};
