/*
 * Keeps the shell's registry as two profile store files in one folder, one per hive, and routes
 * each call to the store of its hive. Removals first check that the value or key exists, so
 * removing something absent writes nothing and still succeeds. RemoveIfEmpty deletes hive files
 * that read as blank, then tries to remove the folder and its parent.
 */
#include "shellext/shell_registry.h"

#include "platform/app_paths.h"
#include "platform/file_read.h"
#include "platform/name_bytes.h"
#include "platform/profile_store.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

// A hive that holds more is not left empty.
constexpr qint64 kEmptyHiveLimit = 4096;

}  // namespace

ShellRegistry::ShellRegistry(const QString& folder)
    : m_classesRoot(std::make_unique<ProfileStore>(folder + QStringLiteral("/HKEY_CLASSES_ROOT.conf"))),
      m_localMachine(std::make_unique<ProfileStore>(folder + QStringLiteral("/HKEY_LOCAL_MACHINE.conf")))
{
}

ShellRegistry::~ShellRegistry() = default;

QString ShellRegistry::userFolder()
{
    return AppPaths::registryFolder();
}

void ShellRegistry::RemoveIfEmpty(const QString& folder)
{
    for (const char* hive : {"/HKEY_CLASSES_ROOT.conf", "/HKEY_LOCAL_MACHINE.conf"}) {
        const QString path = folder + QLatin1String(hive);
        // A hive is unlinked only when it is read successfully within the limit and holds nothing
        // but whitespace; any other hive file stays.
        if (const FileReadResult read = ReadRegularFile(path, kEmptyHiveLimit);
            read.ok() && read.bytes.trimmed().isEmpty())
            ::unlink(NameBytes(path).constData());
    }
    // rmdir fails on a folder that is not empty, so the parent is tried only once the folder
    // itself is gone; cleanPath drops a trailing slash so that path() names the real parent.
    if (::rmdir(NameBytes(folder).constData()) == 0)
        ::rmdir(NameBytes(QFileInfo(QDir::cleanPath(folder)).path()).constData());
}

bool ShellRegistry::setValue(RegistryHive hive, const QString& key, const QString& name, const QString& text)
{
    return store(hive).writeString(key, name, text);
}

// Removing what is not there touches no file, so unregistering on a clean system leaves no trace.
bool ShellRegistry::removeValue(RegistryHive hive, const QString& key, const QString& name)
{
    return !store(hive).hasValue(key, name) || store(hive).removeValue(key, name);
}

bool ShellRegistry::removeKey(RegistryHive hive, const QString& key)
{
    return !store(hive).hasSection(key) || store(hive).removeSection(key);
}

std::optional<QString> ShellRegistry::value(RegistryHive hive, const QString& key, const QString& name) const
{
    return store(hive).readString(key, name);
}

QStringList ShellRegistry::subKeys(RegistryHive hive, const QString& key) const
{
    return store(hive).subSections(key);
}

bool ShellRegistry::hasKey(RegistryHive hive, const QString& key) const
{
    return store(hive).hasSection(key);
}

ProfileStore& ShellRegistry::store(RegistryHive hive) const
{
    // Any hive other than ClassesRoot maps to the local machine store.
    return hive == RegistryHive::ClassesRoot ? *m_classesRoot : *m_localMachine;
}
