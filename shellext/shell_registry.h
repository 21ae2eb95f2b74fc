#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ProfileStore;

enum class RegistryHive { ClassesRoot, LocalMachine };

// The registry keys through which the shell finds its extensions, one profile store per hive.
// Writing a value creates its key and the keys above it. Writes are virtual so that a test can
// make one of them fail.
class ShellRegistry {
public:
    // The hives live in `folder` as HKEY_CLASSES_ROOT.conf and HKEY_LOCAL_MACHINE.conf.
    explicit ShellRegistry(const QString& folder);
    virtual ~ShellRegistry();
    ShellRegistry(const ShellRegistry&) = delete;
    ShellRegistry& operator=(const ShellRegistry&) = delete;

    // The current user's registry folder, beside the program's profile.
    static QString userFolder();
    // Removes hives that hold no key, then the folder and its parent when nothing else is left in them.
    static void RemoveIfEmpty(const QString& folder);

    virtual bool setValue(RegistryHive hive, const QString& key, const QString& name, const QString& text);
    virtual bool removeValue(RegistryHive hive, const QString& key, const QString& name);
    // Removes the key with its values and sub keys.
    virtual bool removeKey(RegistryHive hive, const QString& key);

    std::optional<QString> value(RegistryHive hive, const QString& key, const QString& name) const;
    QStringList subKeys(RegistryHive hive, const QString& key) const;
    bool hasKey(RegistryHive hive, const QString& key) const;

private:
    ProfileStore& store(RegistryHive hive) const;

    std::unique_ptr<ProfileStore> m_classesRoot;
    std::unique_ptr<ProfileStore> m_localMachine;
};
