#include "shellext/server_exports.h"

#include "shellext/class_factory.h"
#include "shellext/class_ids.h"
#include "shellext/launcher_entries.h"
#include "shellext/module_state.h"
#include "shellext/registry_keys.h"
#include "shellext/server_registration.h"
#include "shellext/shell_registry.h"

#include <new>

HRESULT DllCanUnloadNow()
{
    return g_objectCount != 0 || g_lockCount != 0 ? S_FALSE : S_OK;
}

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    *object = nullptr;
    if (!(clsid == CLSID_ContextMenuHandler))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) CContextMenuClassFactory();
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    if (!Succeeded(result)) {
        *object = nullptr;
        delete factory;
    }
    return result;
}

namespace {

// Where registration notes the folders it made for the launcher entries.
const QString kLauncherFoldersValue = QStringLiteral("LauncherFolders");

QString HandlerClassKey()
{
    return ClassKey(QString::fromUtf16(kContextMenuHandlerClassText));
}

}  // namespace

HRESULT DllRegisterServer()
{
    ShellRegistry registry(ShellRegistry::userFolder());
    const QString modulePath = ModuleFilePath();
    QStringList created = registry.value(RegistryHive::ClassesRoot, HandlerClassKey(), kLauncherFoldersValue)
                              .value_or(QString())
                              .split(u'\n', Qt::SkipEmptyParts);
    if (RegisterServer(registry, modulePath) != S_OK)
        return SELFREG_E_CLASS;
    const LauncherEntry entry {ShellHostPath(modulePath), g_menuItems.verb, g_menuItems.menuText, g_menuItems.helpText,
                               g_menuItems.bitmap};
    const bool written = WriteLauncherEntries(entry, created);
    if (!registry.setValue(RegistryHive::ClassesRoot, HandlerClassKey(), kLauncherFoldersValue, created.join(u'\n')))
        return SELFREG_E_CLASS;
    return written ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer()
{
    const QString folder = ShellRegistry::userFolder();
    {
        ShellRegistry registry(folder);
        const QStringList created = registry.value(RegistryHive::ClassesRoot, HandlerClassKey(), kLauncherFoldersValue)
                                        .value_or(QString())
                                        .split(u'\n', Qt::SkipEmptyParts);
        UnregisterServer(registry);
        RemoveLauncherEntries(created);
    }
    ShellRegistry::RemoveIfEmpty(folder);
    return S_OK;
}
