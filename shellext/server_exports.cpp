#include "shellext/server_exports.h"

#include "shellext/class_factory.h"
#include "shellext/class_ids.h"
#include "shellext/launcher_entries.h"
#include "shellext/module_state.h"
#include "shellext/registry_keys.h"
#include "shellext/server_registration.h"
#include "shellext/shell_registry.h"
#include "shellext/write_failure_report.h"

#include "platform/app_paths.h"
#include "platform/bounded_wait.h"
#include "platform/name_bytes.h"
#include "platform/own_file_steps.h"

#include <new>

#include <sys/statvfs.h>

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

// Where registration notes what it made for the launcher entries.
const QString kLauncherFoldersValue = QStringLiteral("LauncherFolders");
const QString kThunarBaseValue = QStringLiteral("ThunarActionsBase");

QString HandlerClassKey()
{
    return ClassKey(QString::fromUtf16(kContextMenuHandlerClassText));
}

LauncherRecord ReadLauncherRecord(const ShellRegistry& registry)
{
    const auto value = [&registry](const QString& name) {
        return registry.value(RegistryHive::ClassesRoot, HandlerClassKey(), name).value_or(QString());
    };
    return {value(kLauncherFoldersValue).split(u'\n', Qt::SkipEmptyParts), value(kThunarBaseValue)};
}

bool WriteLauncherRecord(ShellRegistry& registry, const LauncherRecord& record)
{
    return registry.setValue(RegistryHive::ClassesRoot, HandlerClassKey(), kLauncherFoldersValue,
                             record.createdFolders.join(u'\n'))
           && registry.setValue(RegistryHive::ClassesRoot, HandlerClassKey(), kThunarBaseValue,
                                record.thunarBaseDigest);
}

// Long enough for a share that answers at all; only time its helper spends blocked counts.
constexpr int kFolderAnswerMs = 1'000;

// The folders registration reads and writes, each asked on a helper first: one on a disk or share that stopped
// answering would hold the host for as long. The first that does not answer is told; false then.
bool FoldersAnswer()
{
    for (const QString& folder : {ShellRegistry::userFolder(), AppPaths::userDataHome(), AppPaths::userConfigHome()}) {
        const QByteArray path = NameBytes(folder);
        // A share's server is asked whatever its cached names and attributes: statfs always reaches it.
        const std::optional<bool> answered = WaitAtMost<bool>(
            [path] {
                struct statvfs status { };
                ::statvfs(path.constData(), &status);
                return true;
            },
            kFolderAnswerMs);
        if (!answered) {
            WriteFailureReport::NotOpened(folder, kUnansweredReason);
            return false;
        }
    }
    return true;
}

}  // namespace

HRESULT DllRegisterServer()
{
    const WriteFailureReport report;
    if (!FoldersAnswer())
        return SELFREG_E_CLASS;
    ShellRegistry registry(ShellRegistry::userFolder());
    const QString modulePath = ModuleFilePath();
    LauncherRecord record = ReadLauncherRecord(registry);
    // The registry's own folders count too: a home without a configuration folder gets none back.
    NoteMissingFolders(ShellRegistry::userFolder(), record.createdFolders);
    if (RegisterServer(registry, modulePath) != S_OK)
        return SELFREG_E_CLASS;
    const LauncherEntry entry {ShellHostPath(modulePath), g_menuItems.verb, g_menuItems.menuText, g_menuItems.helpText,
                               g_menuItems.bitmap};
    const bool written = WriteLauncherEntries(entry, record);
    if (!WriteLauncherRecord(registry, record))
        return SELFREG_E_CLASS;
    return written ? S_OK : SELFREG_E_CLASS;
}

// Never a failure, as the shell expects; a file left unchanged is told all the same.
HRESULT DllUnregisterServer()
{
    const WriteFailureReport report;
    if (!FoldersAnswer())
        return S_OK;
    const QString folder = ShellRegistry::userFolder();
    LauncherRecord record;
    {
        ShellRegistry registry(folder);
        record = ReadLauncherRecord(registry);
        UnregisterServer(registry);
    }
    ShellRegistry::RemoveIfEmpty(folder);
    // After the registry's files, so that the folders registration made are empty by then.
    RemoveLauncherEntries(record);
    return S_OK;
}
