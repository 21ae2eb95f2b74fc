/*
 * Runs registered context-menu extensions the way a file manager does. The selection's kind picks
 * a registry key, and each handler listed under it is tried in turn. Each handler's module is
 * loaded and its class factory makes an IShellExtInit, which is given the paths as a
 * DropDataObject. That object is then asked for IContextMenu, which fills a ShellMenu. The item
 * whose verb matches is invoked by its offset. The first handler that succeeds ends the search;
 * otherwise each handler's reason is collected.
 */
#include "shellext/host/shell_host.h"

#include "platform/name_bytes.h"
#include "shellext/host/drop_data_object.h"
#include "shellext/host/extension_module.h"
#include "shellext/registry_keys.h"
#include "shellext/shell_interfaces.h"
#include "shellext/shell_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUuid>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sys/stat.h>

namespace {

// The id range handed to QueryContextMenu; the handler numbers its items from the first id.
constexpr UINT kFirstCommandId = 1;
constexpr UINT kLastCommandId = 0x7FFF;
// Counted in WCHARs, not bytes, because GCS_VERBW reads the length in characters.
constexpr UINT kVerbBufferLength = 256;

bool toClassId(const QString& text, CLSID& clsid)
{
    const QUuid uuid = QUuid::fromString(text);
    // Text that QUuid cannot parse is refused before the registry is asked for a module.
    if (uuid.isNull())
        return false;
    // data4 is an array and cannot be copied in the brace list, so it is copied on the next line.
    clsid = {uuid.data1, uuid.data2, uuid.data3, {}};
    std::copy(std::begin(uuid.data4), std::end(uuid.data4), clsid.data4);
    return true;
}

// Releases an interface when it goes out of scope.
struct ReleaseInterface {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface> using InterfacePtr = std::unique_ptr<Interface, ReleaseInterface>;

QString failure(const QString& what, HRESULT result)
{
    // The cast makes a failing HRESULT print as its bit pattern instead of a negative number; the
    // result is eight zero-padded lowercase hex digits, so 0x1F gives "what (0x0000001f)".
    return QStringLiteral("%1 (0x%2)").arg(what).arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'));
}

}  // namespace

ShellHost::ShellHost(const ShellRegistry& registry) : m_registry(registry)
{
}

QString ShellHost::SelectionKind(const QStringList& paths)
{
    if (paths.isEmpty())
        return QStringLiteral("*");
    const QFileInfo first(paths.first());
    // stat follows symbolic links, so a link to a folder counts as a folder; a path that cannot be
    // read falls back to "*".
    if (struct stat info {}; ::stat(NameBytes(paths.first()).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("*");
    // "/" is a volume's top even where no mount is seen there (a chroot, a container).
    const QStorageInfo volume(first.absoluteFilePath());
    // A folder is a drive when it is the file-system root or is exactly the root of the volume
    // QStorageInfo finds for it.
    if (QDir(first.absoluteFilePath()).isRoot()
        || (volume.isValid() && QDir(volume.rootPath()) == QDir(first.absoluteFilePath())))
        return QStringLiteral("Drive");
    return QStringLiteral("Directory");
}

QString ShellHost::invokeVerb(const QStringList& paths, const QString& verb)
{
    if (paths.isEmpty())
        return QStringLiteral("Nothing is selected.");
    // A handler's subkey either holds the class identifier as its value or is itself named by it,
    // which is why the value falls back to the handler name.
    const QString handlersKey = ContextMenuHandlersKey(SelectionKind(paths));
    const QStringList handlers = m_registry.subKeys(RegistryHive::ClassesRoot, handlersKey);
    QStringList reasons;
    for (const QString& handler : handlers) {
        const QString classText =
            m_registry.value(RegistryHive::ClassesRoot, handlersKey + u'\\' + handler, QString()).value_or(handler);
        const QString reason = invokeHandler(classText, paths, verb);
        // The first handler that takes the verb ends the loop, so later handlers are never loaded.
        if (reason.isEmpty())
            return {};
        reasons << handler + QStringLiteral(": ") + reason;
    }
    if (reasons.isEmpty())
        return QStringLiteral("No context-menu handler is registered for this selection.");
    return reasons.join(u'\n');
}

QString ShellHost::modulePathOf(const QString& classText) const
{
    return m_registry.value(RegistryHive::ClassesRoot, InprocServerKey(classText), QString()).value_or(QString());
}

QString ShellHost::invokeHandler(const QString& classText, const QStringList& paths, const QString& verb)
{
    CLSID clsid {};
    if (!toClassId(classText, clsid))
        return QStringLiteral("%1 is not a class identifier").arg(classText);
    const QString modulePath = modulePathOf(classText);
    if (modulePath.isEmpty())
        return QStringLiteral("class %1 has no module").arg(classText);
    // Declared before every interface pointer, so those are released before the module is
    // destroyed at return.
    ExtensionModule module(modulePath);
    if (!module.error().isEmpty())
        return module.error();

    void* object = nullptr;
    HRESULT result = module.getClassObject(clsid, IID_IClassFactory, &object);
    if (!Succeeded(result))
        return failure(QStringLiteral("no class factory"), result);
    InterfacePtr<IClassFactory> factory(static_cast<IClassFactory*>(object));
    result = factory->CreateInstance(nullptr, IID_IShellExtInit, &object);
    if (!Succeeded(result))
        return failure(QStringLiteral("no handler"), result);
    InterfacePtr<IShellExtInit> init(static_cast<IShellExtInit*>(object));
    // The factory is no longer needed once the instance exists.
    factory.reset();

    InterfacePtr<IDataObject> selection(new DropDataObject(paths));
    result = init->Initialize(nullptr, selection.get(), nullptr);
    if (!Succeeded(result))
        return failure(QStringLiteral("the selection was refused"), result);
    result = init->QueryInterface(IID_IContextMenu, &object);
    if (!Succeeded(result))
        return failure(QStringLiteral("no context menu"), result);
    InterfacePtr<IContextMenu> contextMenu(static_cast<IContextMenu*>(object));
    // contextMenu holds its own reference from QueryInterface, so dropping init leaves the handler
    // alive.
    init.reset();

    ShellMenu menu;
    result = contextMenu->QueryContextMenu(&menu, 0, kFirstCommandId, kLastCommandId, 0);
    // A successful result carries in its low 16 bits how many ids were used. For example, a result
    // of 3 makes offsets 0, 1 and 2 the candidates.
    const UINT added = Succeeded(result) ? static_cast<UINT>(result & 0xFFFF) : 0;
    for (UINT offset = 0; offset < added; ++offset) {
        WCHAR buffer[kVerbBufferLength] = {};
        // Offsets whose verb cannot be fetched, or does not match ignoring case, are skipped.
        if (contextMenu->GetCommandString(offset, GCS_VERBW, nullptr, reinterpret_cast<char*>(buffer),
                                          kVerbBufferLength)
                != S_OK
            || QString::fromUtf16(buffer).compare(verb, Qt::CaseInsensitive) != 0)
            continue;
        // Chosen from the menu: the item is named by its offset, as a click names it (the handler's interface
        // carries a small number in the verb's pointer).
        // NOLINTBEGIN(performance-no-int-to-ptr)
        CMINVOKECOMMANDINFOEX info {};
        info.cbSize = sizeof info;
        info.fMask = CMIC_MASK_UNICODE;
        // The same offset goes in both pointers; with CMIC_MASK_UNICODE set, the handler reads
        // lpVerbW.
        info.lpVerb = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(offset));
        info.lpVerbW = reinterpret_cast<const WCHAR*>(static_cast<std::uintptr_t>(offset));
        // NOLINTEND(performance-no-int-to-ptr)
        info.nShow = 1;
        // cbSize tells the handler that it was given the extended structure.
        result = contextMenu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info));
        return Succeeded(result) ? QString() : failure(QStringLiteral("the command failed"), result);
    }
    // This is also reached when QueryContextMenu failed, since then no offsets are tried.
    return QStringLiteral("no menu item has the verb %1").arg(verb);
}
