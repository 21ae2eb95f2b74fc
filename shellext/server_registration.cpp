/*
 * Writes and removes the registry entries that let the shell load the context menu handler.
 * Registering writes the class key with its description, then the in-process server key naming the
 * module with apartment threading, then an approval value under the machine hive, then one handler
 * key each for files, folders and drives. Unregistering removes the same entries in the reverse
 * order.
 */
#include "shellext/server_registration.h"

#include "shellext/class_ids.h"
#include "shellext/registry_keys.h"
#include "shellext/shell_registry.h"

namespace {

constexpr char16_t kClassDescription[] = u"QMK context menu handler";

QString classText()
{
    return QString::fromUtf16(kContextMenuHandlerClassText);
}

// Files, folders and drives, in this order.
const QStringList& handlerKinds()
{
    static const QStringList kinds {QStringLiteral("*"), QStringLiteral("Directory"), QStringLiteral("Drive")};
    return kinds;
}

QString handlerKey(const QString& kind)
{
    return ContextMenuHandlersKey(kind) + u'\\' + QString::fromUtf16(kHandlerKeyName);
}

}  // namespace

HRESULT RegisterServer(ShellRegistry& registry, const QString& modulePath)
{
    const QString description = QString::fromUtf16(kClassDescription);
    constexpr RegistryHive classes = RegistryHive::ClassesRoot;
    // The || chain short-circuits, so after the first failed class write the later keys are not
    // tried.
    if (!registry.setValue(classes, ClassKey(classText()), QString(), description)
        || !registry.setValue(classes, InprocServerKey(classText()), QString(), modulePath)
        || !registry.setValue(classes, InprocServerKey(classText()), QStringLiteral("ThreadingModel"),
                              QStringLiteral("Apartment")))
        return SELFREG_E_CLASS;
    // Approval only matters where a policy asks for it.
    registry.setValue(RegistryHive::LocalMachine, ApprovedExtensionsKey(), classText(), description);
    for (const QString& kind : handlerKinds()) {
        // The handler key's default value names the class, e.g.
        // "*\shellex\ContextMenuHandlers\QMKMenuHandler" for files.
        if (!registry.setValue(classes, handlerKey(kind), QString(), classText()))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

void UnregisterServer(ShellRegistry& registry)
{
    for (const QString& kind : handlerKinds())
        registry.removeKey(RegistryHive::ClassesRoot, handlerKey(kind));
    registry.removeValue(RegistryHive::LocalMachine, ApprovedExtensionsKey(), classText());
    registry.removeKey(RegistryHive::ClassesRoot, InprocServerKey(classText()));
    registry.removeKey(RegistryHive::ClassesRoot, ClassKey(classText()));
}
