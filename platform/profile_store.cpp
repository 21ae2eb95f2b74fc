#include "platform/profile_store.h"

#include "platform/app_paths.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/fileops/system_error_text.h"
#include "platform/name_bytes.h"
#include "platform/profile_ini_text.h"

#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace {

// Far more than the program ever stores; a larger file is not its profile.
constexpr qint64 kMaxProfileSize = 16 * 1024 * 1024;
// The profile tells where the user works: only the user reads it.
constexpr mode_t kProfileMode = 0600;

// Files whose read did not answer, with the reason, for the whole process: no store asks them again.
class UnansweredFiles {
public:
    static std::optional<QString> find(const QString& path)
    {
        const std::lock_guard lock(mutex());
        const auto it = table().constFind(path);
        return it == table().cend() ? std::nullopt : std::optional(*it);
    }
    static void remember(const QString& path, const QString& reason)
    {
        const std::lock_guard lock(mutex());
        table().insert(path, reason);
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static QHash<QString, QString>& table()
    {
        static QHash<QString, QString> instance;
        return instance;
    }
};

ProfileStore::WriteFailureHandler& FailureHandler()
{
    static ProfileStore::WriteFailureHandler handler;
    return handler;
}

// Key levels are separated by "/" in the file's layout; value names keep theirs escaped.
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

// The part of a full key below `group` ("" for the root), or a null string when it lies elsewhere.
QString below(const QString& key, const QString& group)
{
    if (group.isEmpty())
        return key;
    if (key.size() > group.size() && key.startsWith(group) && key.at(group.size()) == u'/')
        return key.mid(group.size() + 1);
    return {};
}

}  // namespace

ProfileStore::ProfileStore(const QString& filePath) : m_filePath(filePath)
{
    if (std::optional<QString> unanswered = UnansweredFiles::find(filePath)) {
        m_readProblem = std::move(*unanswered);
        return;
    }
    // Taken before the read: a save in between is read again at the next look.
    m_stamp = stampOfFile();
    const FileReadResult read = ReadRegularFile(filePath, kMaxProfileSize);
    if (read.ok())
        m_values = ParseProfileIni(read.bytes);
    else if (read.status != FileReadResult::Status::Missing)
        m_readProblem = read.error;
}

ProfileStore::~ProfileStore() = default;

std::unique_ptr<ProfileStore> ProfileStore::openUserProfile()
{
    return std::make_unique<ProfileStore>(AppPaths::userProfilePath());
}

std::unique_ptr<ProfileStore> ProfileStore::leftUnread(const QString& filePath, const QString& reason)
{
    UnansweredFiles::remember(filePath, reason);
    return std::make_unique<ProfileStore>(filePath);
}

ProfileStore::WriteFailureHandler ProfileStore::setWriteFailureHandler(WriteFailureHandler handler)
{
    return std::exchange(FailureHandler(), std::move(handler));
}

void ProfileStore::tellWriteFailure(const QString& path, const QString& reason)
{
    if (const WriteFailureHandler& handler = FailureHandler())
        handler(path, reason);
}

QString ProfileStore::filePath() const
{
    return m_filePath;
}

ProfileStore::FileStamp ProfileStore::stampOfFile() const
{
    struct stat info { };
    if (::stat(NameBytes(m_filePath).constData(), &info) != 0)
        return {};
    constexpr qint64 kNano = 1'000'000'000;
    return {true,
            quint64(info.st_dev),
            quint64(info.st_ino),
            qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * kNano + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * kNano + info.st_ctim.tv_nsec};
}

const ProfileStore::Values& ProfileStore::values() const
{
    if (!m_readProblem.isEmpty())
        return m_values;
    const FileStamp stamp = stampOfFile();
    if (stamp == m_stamp)
        return m_values;
    m_stamp = stamp;
    const FileReadResult read = ReadRegularFile(m_filePath, kMaxProfileSize);
    if (read.ok())
        m_values = ParseProfileIni(read.bytes);
    else if (read.status == FileReadResult::Status::Missing)
        m_values.clear();
    return m_values;
}

bool ProfileStore::hasSection(const QString& section) const
{
    const Values& all = values();
    const QString group = groupOf(section);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (!below(it.key(), group).isNull())
            return true;
    return false;
}

bool ProfileStore::hasValue(const QString& section, const QString& name) const
{
    return values().contains(keyOf(section, name));
}

QStringList ProfileStore::valueNames(const QString& section) const
{
    const Values& all = values();
    const QString group = groupOf(section);
    QStringList names;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (const QString rest = below(it.key(), group); !rest.isNull() && !rest.contains(u'/'))
            names << decodeName(rest);
    return names;
}

QStringList ProfileStore::subSections(const QString& section) const
{
    const Values& all = values();
    const QString group = groupOf(section);
    QStringList groups;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QString rest = below(it.key(), group);
        const qsizetype slash = rest.indexOf(u'/');
        if (slash > 0 && !groups.contains(rest.left(slash)))
            groups << rest.left(slash);
    }
    return groups;
}

std::optional<QString> ProfileStore::readString(const QString& section, const QString& name) const
{
    const Values& all = values();
    const auto found = all.constFind(keyOf(section, name));
    if (found == all.cend())
        return std::nullopt;
    const ProfileIniValue value = DecodeProfileIniValue(*found);
    switch (value.kind) {
    case ProfileIniValue::Kind::String:
        return value.text;
    // An unquoted value with commas, as in a file edited by hand, reads as one text.
    case ProfileIniValue::Kind::List:
        return value.list.join(u',');
    case ProfileIniValue::Kind::Bytes:
        return QString::fromUtf8(value.bytes);
    case ProfileIniValue::Kind::Invalid:
        break;
    }
    return std::nullopt;
}

std::optional<qint64> ProfileStore::readInteger(const QString& section, const QString& name) const
{
    const std::optional<QString> text = readString(section, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 number = text->trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QByteArray> ProfileStore::readBinary(const QString& section, const QString& name) const
{
    const Values& all = values();
    const auto found = all.constFind(keyOf(section, name));
    if (found == all.cend())
        return std::nullopt;
    const ProfileIniValue value = DecodeProfileIniValue(*found);
    if (value.kind == ProfileIniValue::Kind::Bytes)
        return value.bytes;
    if (const std::optional<QString> text = readString(section, name))
        return text->toUtf8();
    return std::nullopt;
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
    const QString key = keyOf(section, name);
    return change([&](Values& values) { values.insert(key, EncodeProfileIniString(value)); });
}

bool ProfileStore::writeInteger(const QString& section, const QString& name, qint64 value)
{
    const QString key = keyOf(section, name);
    return change([&](Values& values) { values.insert(key, QByteArray::number(value)); });
}

bool ProfileStore::writeIntegers(const QString& section, const std::vector<std::pair<QString, qint64>>& values)
{
    return change([&](Values& stored) {
        for (const auto& [name, value] : values)
            stored.insert(keyOf(section, name), QByteArray::number(value));
    });
}

bool ProfileStore::writeBinary(const QString& section, const QString& name, const QByteArray& value)
{
    const QString key = keyOf(section, name);
    return change([&](Values& values) { values.insert(key, EncodeProfileIniBytes(value)); });
}

bool ProfileStore::removeValue(const QString& section, const QString& name)
{
    const QString key = keyOf(section, name);
    return change([&](Values& values) { values.remove(key); });
}

bool ProfileStore::removeSection(const QString& section)
{
    const QString group = groupOf(section);
    return change([&](Values& values) { values.removeIf([&](auto it) { return !below(it.key(), group).isNull(); }); });
}

bool ProfileStore::change(const std::function<void(Values&)>& edit)
{
    if (!m_readProblem.isEmpty())
        return refuse(m_readProblem);
    // What other stores wrote since this one read the file stays.
    const FileReadResult read = ReadRegularFile(m_filePath, kMaxProfileSize);
    if (!read.ok() && read.status != FileReadResult::Status::Missing)
        return refuse(read.error);
    Values values = read.ok() ? ParseProfileIni(read.bytes) : Values();
    const Values before = values;
    edit(values);
    // Removing what is not there leaves the disk alone.
    if (values == before) {
        m_values = std::move(values);
        m_writeProblem.clear();
        return true;
    }
    if (!CreatePrivateFolders(QFileInfo(m_filePath).absolutePath()))
        return refuse(systemErrorText(errno));
    if (const PlatformStatus saved = SaveFileWhole(m_filePath, ProfileIniBytes(values), kProfileMode); !saved.ok())
        return refuse(saved.text);
    m_values = std::move(values);
    m_stamp = stampOfFile();
    m_writeProblem.clear();
    return true;
}

bool ProfileStore::refuse(const QString& reason)
{
    m_writeProblem = reason;
    if (m_ownFailureHandler)
        m_ownFailureHandler(m_filePath, reason);
    else
        tellWriteFailure(m_filePath, reason);
    return false;
}
