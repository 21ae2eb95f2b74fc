/*
 * Maps registry-style keys onto profile-store files, opening a fresh store for each call through
 * locate, which picks the store and the section. A current-user key equal to or under the
 * program's profile key goes to the user profile store, with the rest of the path as its section.
 * Every other key keeps its whole cleaned path as section, in one file per hive in the registry
 * folder. Reads and writes go straight through to the store.
 */
#include "app/core/registry_access.h"

#include "platform/app_paths.h"
#include "platform/profile_store.h"

#include <memory>

namespace {

enum class Hive { CurrentUser, LocalMachine, LocalMachine32 };

// Counted in UTF-16 bytes with the terminating zero, so the longest accepted text is 1,022
// characters: (1022 + 1) * 2 = 2046, while 1,023 gives 2048.
constexpr qsizetype kMaxStringBytes = 2047;

// A key path cleaned of doubled and outer separators, as the registry treats them.
QString normalizedKey(const QString& subKey)
{
    // "\\Software\\\\X\\" becomes "Software\\X": the empty pieces from leading, trailing or
    // doubled backslashes are dropped.
    return subKey.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

struct Location {
    std::unique_ptr<ProfileStore> store;
    QString section;
};

Location locate(Hive hive, const QString& subKey)
{
    QString key = normalizedKey(subKey);
    if (hive == Hive::CurrentUser) {
        const QString profileKey = QString::fromUtf16(kProfileKey);
        // Compared without case; the profile key itself maps to the store's top section, an empty
        // name.
        if (key.compare(profileKey, Qt::CaseInsensitive) == 0)
            return {ProfileStore::openUserProfile(), QString()};
        if (key.startsWith(profileKey + u'\\', Qt::CaseInsensitive))
            return {ProfileStore::openUserProfile(), key.mid(profileKey.size() + 1)};
    }
    // Only the 32-bit machine view rewrites, and a key already under WOW6432Node is left alone.
    // Position 8 is just after "Software", so "Software\\X" becomes "Software\\WOW6432Node\\X".
    if (hive == Hive::LocalMachine32 && key.startsWith(QStringLiteral("Software\\"), Qt::CaseInsensitive)
        && !key.startsWith(QStringLiteral("Software\\WOW6432Node"), Qt::CaseInsensitive))
        key.insert(8, QStringLiteral("\\WOW6432Node"));
    const QString folder = AppPaths::registryFolder() + u'/';
    // Both machine views share one file and differ only by the inserted node in the section.
    const QString file = hive == Hive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER.conf")
                                                   : QStringLiteral("HKEY_LOCAL_MACHINE.conf");
    return {std::make_unique<ProfileStore>(folder + file), key};
}

bool readString(Hive hive, const QString& subKey, const QString& valueName, QString& text)
{
    const Location location = locate(hive, subKey);
    std::optional<QString> value = location.store->readString(location.section, valueName);
    if (!value || (value->size() + 1) * 2 > kMaxStringBytes)
        return false;
    // Text after an embedded zero character is cut off.
    const qsizetype zero = value->indexOf(QChar(0));
    text = zero < 0 ? *value : value->left(zero);
    return true;
}

bool writeString(Hive hive, const QString& subKey, const QString& valueName, const QString& text)
{
    const Location location = locate(hive, subKey);
    return location.store->writeString(location.section, valueName, text);
}

}  // namespace

bool ReadRegistryString(const QString& subKey, const QString& valueName, QString& text)
{
    return readString(Hive::CurrentUser, subKey, valueName, text);
}

bool ReadMachineRegistryString(const QString& subKey, const QString& valueName, QString& text)
{
    return readString(Hive::LocalMachine, subKey, valueName, text);
}

bool ReadRegistryDword(const QString& subKey, const QString& valueName, quint32& value)
{
    const Location location = locate(Hive::CurrentUser, subKey);
    const std::optional<qint64> number = location.store->readInteger(location.section, valueName);
    if (!number)
        return false;
    // Only the low 32 bits are kept: a stored -1 becomes 0xFFFFFFFF.
    value = static_cast<quint32>(*number);
    return true;
}

bool WriteRegistryString(const QString& subKey, const QString& valueName, const QString& text)
{
    return writeString(Hive::CurrentUser, subKey, valueName, text);
}

bool WriteMachineRegistryString(const QString& subKey, const QString& valueName, const QString& text)
{
    return writeString(Hive::LocalMachine, subKey, valueName, text);
}

bool WriteMachineRegistryString32(const QString& subKey, const QString& valueName, const QString& text)
{
    return writeString(Hive::LocalMachine32, subKey, valueName, text);
}
