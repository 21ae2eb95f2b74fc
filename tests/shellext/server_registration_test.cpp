/*
 * Tests RegisterServer and UnregisterServer against hive files in a temporary folder, reading each
 * hive back through ProfileStore as a flat map from "key|name" to value, so a whole hive can be
 * compared with one EXPECT_EQ. FailingRegistry refuses writes under one key prefix of one hive,
 * which shows which failures stop registration and what stays written. The second group drives the
 * exported DllRegisterServer and DllUnregisterServer, with XDG_DATA_HOME and the other XDG
 * variables redirected to decide where the launcher files go.
 */
#include "shellext/launcher_entries.h"
#include "shellext/server_exports.h"
#include "shellext/server_registration.h"
#include "shellext/shell_registry.h"

#include "platform/profile_store.h"

#include <gtest/gtest.h>

#include "file_contents.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

namespace {

using Entries = std::map<QString, QString>;

const QString kClass = QStringLiteral("{3A7F2C61-9B4E-4D2A-8C15-6E0B9D4F7A22}");
const QString kModule = QStringLiteral("/opt/quillmark/libqmk_shellext.so");

// Every value of a hive file as "key|name" -> value.
void collect(const ProfileStore& store, const QString& key, Entries& entries)
{
    for (const QString& name : store.valueNames(key))
        entries[key + u'|' + name] = store.string(key, name);
    for (const QString& sub : store.subSections(key))
        collect(store, key.isEmpty() ? sub : key + u'\\' + sub, entries);
}

Entries entriesOf(const QString& file)
{
    const ProfileStore store(file);
    Entries entries;
    collect(store, QString(), entries);
    return entries;
}

// The six values registration is expected to write in the classes root: the class with its module
// and threading model, and the handler entry under *, Directory and Drive.
const Entries& ourClassesRootEntries()
{
    static const Entries entries {
        {QStringLiteral("CLSID\\") + kClass + u'|', QStringLiteral("QMK context menu handler")},
        {QStringLiteral("CLSID\\") + kClass + QStringLiteral("\\InprocServer32|"), kModule},
        {QStringLiteral("CLSID\\") + kClass + QStringLiteral("\\InprocServer32|ThreadingModel"),
         QStringLiteral("Apartment")},
        {QStringLiteral("*\\shellex\\ContextMenuHandlers\\QMKMenuHandler|"), kClass},
        {QStringLiteral("Directory\\shellex\\ContextMenuHandlers\\QMKMenuHandler|"), kClass},
        {QStringLiteral("Drive\\shellex\\ContextMenuHandlers\\QMKMenuHandler|"), kClass},
    };
    return entries;
}

const QString kApprovedKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved");

// A registry whose writes fail under one key prefix of one hive.
class FailingRegistry : public ShellRegistry {
public:
    // Writes to hive whose key starts with prefix are refused; an empty prefix matches every key,
    // so the whole hive refuses writes.
    FailingRegistry(const QString& folder, RegistryHive hive, const QString& prefix)
        : ShellRegistry(folder), m_hive(hive), m_prefix(prefix)
    {
    }
    bool setValue(RegistryHive hive, const QString& key, const QString& name, const QString& text) override
    {
        // A refused write returns false without passing anything to the base class, so nothing
        // reaches the file.
        if (hive == m_hive && key.startsWith(m_prefix))
            return false;
        return ShellRegistry::setValue(hive, key, name, text);
    }

private:
    RegistryHive m_hive;
    QString m_prefix;
};

class RegistrationTest : public testing::Test {
protected:
    QString classesRoot() const { return m_dir.filePath(QStringLiteral("HKEY_CLASSES_ROOT.conf")); }
    QString localMachine() const { return m_dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.conf")); }

    QTemporaryDir m_dir;
};

TEST_F(RegistrationTest, WritesExactlyTheClassApprovalAndHandlerKeys)
{
    ShellRegistry registry(m_dir.path());
    EXPECT_EQ(RegisterServer(registry, kModule), S_OK);
    EXPECT_EQ(entriesOf(classesRoot()), ourClassesRootEntries());
    // The local machine hive must hold exactly one value, the approval named by the class.
    EXPECT_EQ(entriesOf(localMachine()),
              (Entries {{kApprovedKey + u'|' + kClass, QStringLiteral("QMK context menu handler")}}));
}

TEST_F(RegistrationTest, UnregistrationRemovesOursAndKeepsTheRest)
{
    const Entries others {
        {QStringLiteral("*\\shellex\\ContextMenuHandlers\\Other|"),
         QStringLiteral("{00000000-1111-2222-3333-444444444444}")},
        {QStringLiteral("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32|"), QStringLiteral("/x.so")},
    };
    {
        ShellRegistry registry(m_dir.path());
        for (const auto& [where, value] : others) {
            const qsizetype bar = where.indexOf(u'|');
            // Splits each "key|name" entry at the bar back into key and value name; a default
            // value leaves an empty name after the bar.
            registry.setValue(RegistryHive::ClassesRoot, where.left(bar), where.mid(bar + 1), value);
        }
        registry.setValue(RegistryHive::LocalMachine, kApprovedKey, QStringLiteral("{other}"), QStringLiteral("x"));
        ASSERT_EQ(RegisterServer(registry, kModule), S_OK);
        UnregisterServer(registry);
        UnregisterServer(registry);  // a second time finds nothing and minds nothing
    }
    // Only the other handler and its class survive unregistration, and the other approval likewise
    // below.
    EXPECT_EQ(entriesOf(classesRoot()), others);
    EXPECT_EQ(entriesOf(localMachine()), (Entries {{kApprovedKey + QStringLiteral("|{other}"), QStringLiteral("x")}}));
}

TEST_F(RegistrationTest, UnregisteringWhatWasNeverRegisteredWritesNothing)
{
    const QString folder = m_dir.filePath(QStringLiteral("Registry"));
    ShellRegistry registry(folder);
    UnregisterServer(registry);
    // Unregistering must not even create the registry folder when nothing was ever registered.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(RegistrationTest, AFailedHandlerWriteStopsWithWhatWasWrittenKept)
{
    FailingRegistry registry(m_dir.path(), RegistryHive::ClassesRoot, QStringLiteral("Drive\\"));
    EXPECT_EQ(RegisterServer(registry, kModule), SELFREG_E_CLASS);
    Entries expected = ourClassesRootEntries();
    // Every entry before the Drive handler is expected still present, so a failed write stops
    // registration without undoing what was already written.
    expected.erase(QStringLiteral("Drive\\shellex\\ContextMenuHandlers\\QMKMenuHandler|"));
    EXPECT_EQ(entriesOf(classesRoot()), expected);
}

TEST_F(RegistrationTest, AFailedClassWriteFailsAndAFailedApprovalDoesNot)
{
    FailingRegistry noClass(m_dir.path(), RegistryHive::ClassesRoot, QStringLiteral("CLSID\\"));
    EXPECT_EQ(RegisterServer(noClass, kModule), SELFREG_E_CLASS);
    // With the class refused, no handler entry follows, so the classes root stays empty.
    EXPECT_TRUE(entriesOf(classesRoot()).empty());

    // An empty prefix refuses every write to the local machine hive, yet registration still
    // reports S_OK.
    FailingRegistry noApproval(m_dir.path(), RegistryHive::LocalMachine, QString());
    EXPECT_EQ(RegisterServer(noApproval, kModule), S_OK);
    EXPECT_EQ(entriesOf(classesRoot()), ourClassesRootEntries());
}

}  // namespace

namespace {

TEST(ServerExports, RegistrationFailsWhenTheLauncherEntriesCannotBeWritten)
{
    QTemporaryDir dir;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The data home lies below a regular file, so no folder can be made there and the launcher
    // entries cannot be written.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName() + QStringLiteral("/data")));
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
    // The environment is restored before the normal round trip below, which writes to the usual
    // data home.
    qputenv("XDG_DATA_HOME", dataHome);

    EXPECT_EQ(DllRegisterServer(), S_OK);
    EXPECT_TRUE(QFileInfo::exists(ApplicationEntryPath()));
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(QFileInfo::exists(ApplicationEntryPath()));
    // After unregistering, no CLSID key may remain in the user's classes root.
    EXPECT_FALSE(ShellRegistry(ShellRegistry::userFolder()).hasKey(RegistryHive::ClassesRoot, QStringLiteral("CLSID")));
}

// A home that has no configuration folder yet, with Thunar installed and its system actions.
TEST(ServerExports, UnregisteringLeavesTheHomeAsRegistrationFoundIt)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(dir.filePath(QStringLiteral("xdg/Thunar")))
                && QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    const QByteArray systemActions = "<actions>\n<action>\n\t<name>Open Terminal Here</name>\n</action>\n</actions>\n";
    QFile system(dir.filePath(QStringLiteral("xdg/Thunar/uca.xml")));
    QFile thunar(dir.filePath(QStringLiteral("bin/thunar")));
    // thunar is left empty but executable by its owner, so it is found on PATH.
    ASSERT_TRUE(system.open(QIODevice::WriteOnly) && system.write(systemActions) == systemActions.size()
                && thunar.open(QIODevice::WriteOnly) && thunar.setPermissions(QFileDevice::ExeOwner));
    system.close();
    const char* const variables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "PATH"};
    const QString values[] = {home + QStringLiteral("/.config"), home + QStringLiteral("/.local/share"),
                              dir.filePath(QStringLiteral("xdg")), dir.filePath(QStringLiteral("bin"))};
    QList<QByteArray> saved;
    for (std::size_t i = 0; i < std::size(variables); ++i) {
        saved << qgetenv(variables[i]);
        qputenv(variables[i], QFile::encodeName(values[i]));
    }

    EXPECT_EQ(DllRegisterServer(), S_OK);
    const QByteArray actions = ReadFileBytes(ThunarActionsPath());
    EXPECT_TRUE(actions.contains("Open Terminal Here") && actions.contains("Quillmark Here")) << actions.constData();
    // Registering a second time must still succeed, and a single unregister must then undo both.
    EXPECT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    // The home must end with no entries at all, hidden ones included.
    EXPECT_TRUE(QDir(home).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString();
    EXPECT_EQ(ReadFileBytes(system.fileName()), systemActions);

    // Restores the saved variables in the same order they were set.
    for (std::size_t i = 0; i < std::size(variables); ++i)
        qputenv(variables[i], saved[i]);
}

}  // namespace
