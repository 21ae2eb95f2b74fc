#include "platform/profile_store.h"

#include "platform/app_paths.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

#include <QDir>
#include <QSettings>

namespace {

// Far more than the program ever stores; a larger file is not its profile.
constexpr qint64 kMaxProfileSize = 16 * 1024 * 1024;

// QSettings reads "/" and "\" in a key as group separators; value names keep them escaped.
QString encodeName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("%");
    QString encoded;
    encoded.reserve(name.size());
    for (QChar c : name) {
        if (c == u'%')
            encoded += QStringLiteral("%25");
        else if (c == u'/')
            encoded += QStringLiteral("%2F");
        else if (c == u'\\')
            encoded += QStringLiteral("%5C");
        else
            encoded += c;
    }
    return encoded;
}

QString decodeName(const QString& encoded)
{
    if (encoded == u'%')
        return {};
    QString name = encoded;
    name.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    name.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    name.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return name;
}

QString groupOf(const QString& section)
{
    QStringList parts = section.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'/');
}

QString keyOf(const QString& section, const QString& name)
{
    const QString group = groupOf(section);
    return group.isEmpty() ? encodeName(name) : group + u'/' + encodeName(name);
}

}  // namespace

ProfileStore::ProfileStore(const QString& filePath) : m_filePath(filePath)
{
    // QSettings would wait on a FIFO or read a device without end, at every read and at its own
    // destruction; a file it may not read is not given to it at all, so the store stays empty.
    const FileReadResult check = CheckRegularFile(filePath, kMaxProfileSize);
    if (!check.ok() && check.status != FileReadResult::Status::Missing)
        m_readProblem = check.error;
    m_settings = std::make_unique<QSettings>(m_readProblem.isEmpty() ? filePath : QString(), QSettings::IniFormat);
}

ProfileStore::~ProfileStore() = default;

std::unique_ptr<ProfileStore> ProfileStore::openUserProfile()
{
    return std::make_unique<ProfileStore>(AppPaths::userProfilePath());
}

QString ProfileStore::filePath() const
{
    return m_filePath;
}

bool ProfileStore::hasSection(const QString& section) const
{
    const QString group = groupOf(section);
    if (group.isEmpty())
        return !m_settings->allKeys().isEmpty();
    m_settings->beginGroup(group);
    const bool present = !m_settings->allKeys().isEmpty();
    m_settings->endGroup();
    return present;
}

bool ProfileStore::hasValue(const QString& section, const QString& name) const
{
    return m_settings->contains(keyOf(section, name));
}

QStringList ProfileStore::valueNames(const QString& section) const
{
    m_settings->beginGroup(groupOf(section));
    QStringList names;
    for (const QString& key : m_settings->childKeys())
        names << decodeName(key);
    m_settings->endGroup();
    return names;
}

QStringList ProfileStore::subSections(const QString& section) const
{
    m_settings->beginGroup(groupOf(section));
    QStringList groups = m_settings->childGroups();
    m_settings->endGroup();
    return groups;
}

std::optional<QString> ProfileStore::readString(const QString& section, const QString& name) const
{
    const QVariant value = m_settings->value(keyOf(section, name));
    if (!value.isValid())
        return std::nullopt;
    // An unquoted value with commas, as in a file edited by hand, comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

std::optional<qint64> ProfileStore::readInteger(const QString& section, const QString& name) const
{
    const QVariant value = m_settings->value(keyOf(section, name));
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QByteArray> ProfileStore::readBinary(const QString& section, const QString& name) const
{
    const QVariant value = m_settings->value(keyOf(section, name));
    if (!value.isValid())
        return std::nullopt;
    return value.toByteArray();
}

QString ProfileStore::string(const QString& section, const QString& name, const QString& fallback) const
{
    return readString(section, name).value_or(fallback);
}

qint64 ProfileStore::integer(const QString& section, const QString& name, qint64 fallback) const
{
    return readInteger(section, name).value_or(fallback);
}

bool ProfileStore::writeString(const QString& section, const QString& name, const QString& value)
{
    m_settings->setValue(keyOf(section, name), value);
    return flush();
}

bool ProfileStore::writeInteger(const QString& section, const QString& name, qint64 value)
{
    m_settings->setValue(keyOf(section, name), value);
    return flush();
}

bool ProfileStore::writeBinary(const QString& section, const QString& name, const QByteArray& value)
{
    m_settings->setValue(keyOf(section, name), value);
    return flush();
}

bool ProfileStore::removeValue(const QString& section, const QString& name)
{
    m_settings->remove(keyOf(section, name));
    return flush();
}

bool ProfileStore::removeSection(const QString& section)
{
    const QString group = groupOf(section);
    if (group.isEmpty())
        m_settings->clear();
    else
        m_settings->remove(group);
    return flush();
}

bool ProfileStore::flush()
{
    if (!m_readProblem.isEmpty())
        return false;
    CreatePrivateFolders(QFileInfo(m_filePath).absolutePath());
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
