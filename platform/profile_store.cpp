/*
 * Keeps one profile file's values for reading and writing, with state shared by every store of the
 * same file in the process. Reads go through RunOwnFileStep and read the file again only when its
 * stat stamp changes; when the file does not answer, reads are served from what the process last
 * knew of it. Each change is first kept as an edit in FileMemories under a rising serial. Then a
 * save, one at a time per file, reads the file afresh, applies the kept edits in order and writes
 * the file whole. An edit stays kept while its save does not answer, so a later save by any store
 * writes it.
 */
#include "platform/profile_store.h"

#include "platform/app_paths.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/fileops/system_error_text.h"
#include "platform/name_bytes.h"
#include "platform/own_file_steps.h"
#include "platform/profile_ini_text.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <cerrno>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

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
    // Entries are only added, never cleared, so every later store of that path starts with the
    // reason as its read problem.
    static void remember(const QString& path, const QString& reason)
    {
        const std::lock_guard lock(mutex());
        table().insert(path, reason);
    }

private:
    // Function-local statics, built on first use, so each table exists before any store asks for
    // it.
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

using Values = QMap<QString, QByteArray>;
using Edit = std::function<void(Values&)>;

// What the process holds of each profile file beyond any one store: the values last read or written, and the
// changes not yet saved, in the order they were made. A change stays here until a save of it has ended, so a
// share that stopped answering loses none: the next save of any store, the closing one included, writes it.
class FileMemories {
public:
    // The file's values as last read or written, without the edits still kept; empty until a read
    // or save sets them.
    static std::optional<Values> known(const QString& path)
    {
        const std::lock_guard lock(mutex());
        return memory(path).known;
    }
    static void remember(const QString& path, const Values& values)
    {
        const std::lock_guard lock(mutex());
        memory(path).known = values;
    }
    // Serials start at 1 and only rise for a path, so 0 from lastKept means nothing is kept, and a
    // save covers every edit up to its serial.
    static quint64 keep(const QString& path, Edit edit)
    {
        const std::lock_guard lock(mutex());
        Memory& file = memory(path);
        file.kept.emplace_back(++file.lastSerial, std::move(edit));
        return file.lastSerial;
    }
    static quint64 lastKept(const QString& path)
    {
        const std::lock_guard lock(mutex());
        const Memory& file = memory(path);
        return file.kept.empty() ? 0 : file.kept.back().first;
    }
    // Applies every kept edit to a copy, oldest first. The edits run without the table lock,
    // because kept hands out copies.
    static Values withKept(const QString& path, Values values)
    {
        for (const Edit& edit : kept(path, std::numeric_limits<quint64>::max()))
            edit(values);
        return values;
    }
    static std::vector<Edit> kept(const QString& path, quint64 upTo)
    {
        const std::lock_guard lock(mutex());
        std::vector<Edit> edits;
        for (const auto& [serial, edit] : memory(path).kept)
            if (serial <= upTo)
                edits.push_back(edit);
        return edits;
    }
    // Every save calls this when it ends, whether it succeeded or failed, for the serials it
    // covered.
    static void drop(const QString& path, quint64 upTo)
    {
        const std::lock_guard lock(mutex());
        std::erase_if(memory(path).kept, [upTo](const auto& kept) { return kept.first <= upTo; });
    }
    // Held through a save's read, change and write: two saves of one file never interleave.
    static std::shared_ptr<std::mutex> saving(const QString& path)
    {
        // Handed out as a shared pointer: a std::mutex cannot be moved, and the hash may move its
        // entries as it grows, so the mutex lives apart from the entry.
        const std::lock_guard lock(mutex());
        return memory(path).saving;
    }

private:
    // `kept` holds (serial, edit) pairs in the order they were kept.
    struct Memory {
        std::optional<Values> known;
        std::vector<std::pair<quint64, Edit>> kept;
        quint64 lastSerial = 0;
        std::shared_ptr<std::mutex> saving = std::make_shared<std::mutex>();
    };
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    // Creates an entry the first time a path is used; entries are never removed. The returned
    // reference is used only under `mutex()`, since a later insertion may move it.
    static Memory& memory(const QString& path)
    {
        static QHash<QString, Memory> instance;
        return instance[path];
    }
};

// One handler for the whole process, used by stores that have none of their own.
ProfileStore::WriteFailureHandler& FailureHandler()
{
    static ProfileStore::WriteFailureHandler handler;
    return handler;
}

// Key levels are separated by "/" in the file's layout; value names keep theirs escaped.
QString encodeName(const QString& name)
{
    // An empty name becomes a lone "%". No other name encodes to that, since a "%" in a name is
    // always written as "%25".
    if (name.isEmpty())
        return QStringLiteral("%");
    QString encoded;
    encoded.reserve(name.size());
    // Example: "a/b" becomes "a%2Fb", so a value name never adds a level to its key.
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
    // "%25" is replaced last: the name "%2F" is encoded as "%252F", which must decode back to
    // "%2F" and not to "/".
    name.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    name.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    name.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return name;
}

// Sections use "\" between levels, and empty levels are dropped, so "\a\b\" and "a\b" both give
// the group "a/b"; "" is the root.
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
    // The character after the group must be "/", so the key "ab/c" is not below the group "a".
    if (key.size() > group.size() && key.startsWith(group) && key.at(group.size()) == u'/')
        return key.mid(group.size() + 1);
    return {};
}

}  // namespace

// A path remembered as unanswered is not read again; the store keeps the reason and refuses every
// change.
ProfileStore::ProfileStore(const QString& filePath) : m_filePath(filePath)
{
    if (std::optional<QString> unanswered = UnansweredFiles::find(filePath)) {
        m_readProblem = std::move(*unanswered);
        return;
    }
    struct Look {
        FileStamp stamp;
        FileReadResult read;
    };
    // The step holds its own share of the result, so whatever it writes lands in memory it keeps
    // alive.
    auto look = std::make_shared<Look>();
    const bool answered = RunOwnFileStep(filePath, OwnFileStepKind::Read, [look, filePath] {
        // Taken before the read: a save in between is read again at the next look.
        look->stamp = stampOfFile(filePath);
        look->read = ReadRegularFile(filePath, kMaxProfileSize);
    });
    if (!answered) {
        // What this process read of the file before its share stopped; the next look reads it again.
        m_values = FileMemories::withKept(filePath, FileMemories::known(filePath).value_or(Values()));
        return;
    }
    // Only an answered read moves the stamp, so values() compares against what was really seen.
    m_stamp = look->stamp;
    // A missing file is an empty profile with no problem. Any other read error makes the error the
    // read problem, and every change is refused.
    if (look->read.ok())
        m_values = ParseProfileIni(look->read.bytes);
    else if (look->read.status != FileReadResult::Status::Missing)
        m_readProblem = look->read.error;
    // The file's values are remembered before the kept edits are applied on top, so `known` never
    // holds unsaved edits.
    if (m_readProblem.isEmpty()) {
        FileMemories::remember(filePath, m_values);
        m_values = FileMemories::withKept(filePath, std::move(m_values));
    }
}

ProfileStore::~ProfileStore() = default;

std::unique_ptr<ProfileStore> ProfileStore::openUserProfile()
{
    return std::make_unique<ProfileStore>(AppPaths::userProfilePath());
}

// Remembers the reason first, so the store built next, and every later store of this path, skips
// the read.
std::unique_ptr<ProfileStore> ProfileStore::leftUnread(const QString& filePath, const QString& reason)
{
    UnansweredFiles::remember(filePath, reason);
    return std::make_unique<ProfileStore>(filePath);
}

// Writes the edits kept so far for the path by any store. A failure is told only when the step
// answered; if the step does not answer, the edits stay kept.
void ProfileStore::saveKeptChanges(const QString& filePath)
{
    const quint64 last = FileMemories::lastKept(filePath);
    if (last == 0)
        return;
    auto saved = std::make_shared<Saved>();
    if (RunOwnFileStep(filePath, OwnFileStepKind::Write, [saved, filePath, last] { *saved = saveKept(filePath, last); })
        && !saved->problem.isEmpty())
        tellWriteFailure(filePath, saved->problem);
}

// Returns the handler it replaces, so a caller can put it back.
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

// Compares device, inode, size and both change times, in the nanoseconds the system reports, so a
// replaced file differs even at the same size. Example: 12 s and 500 ns gives 12'000'000'500. A
// file that stat cannot reach gives the empty stamp.
ProfileStore::FileStamp ProfileStore::stampOfFile(const QString& filePath)
{
    struct stat info { };
    if (::stat(NameBytes(filePath).constData(), &info) != 0)
        return {};
    constexpr qint64 kNano = 1'000'000'000;
    return {true,
            quint64(info.st_dev),
            quint64(info.st_ino),
            qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * kNano + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * kNano + info.st_ctim.tv_nsec};
}

// Serves the cached values, kept edits included, when the store has a read problem, when the step
// does not answer, or when the stamp is unchanged. Otherwise it reads the file again.
const ProfileStore::Values& ProfileStore::values() const
{
    if (!m_readProblem.isEmpty())
        return m_values;
    struct Look {
        FileStamp stamp;
        std::optional<FileReadResult> read;
    };
    auto look = std::make_shared<Look>();
    const bool answered =
        RunOwnFileStep(m_filePath, OwnFileStepKind::Read, [look, path = m_filePath, before = m_stamp] {
            look->stamp = stampOfFile(path);
            if (look->stamp != before)
                look->read = ReadRegularFile(path, kMaxProfileSize);
        });
    // A file that does not answer is served from what was read of it and changed since.
    if (!answered || !look->read)
        return m_values;
    m_stamp = look->stamp;
    // A file removed since the last look empties the profile; after any other read error the
    // values held before stay.
    if (look->read->ok())
        m_values = ParseProfileIni(look->read->bytes);
    else if (look->read->status == FileReadResult::Status::Missing)
        m_values.clear();
    // As in the constructor, the file's own values are remembered before the kept edits go on top.
    FileMemories::remember(m_filePath, m_values);
    m_values = FileMemories::withKept(m_filePath, std::move(m_values));
    return m_values;
}

// An empty section is the root, which has something in it whenever any value exists.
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

// Lists only the names directly in the section, decoded from their key form; deeper keys belong to
// subsections.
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

// Lists the first level of each deeper key once, in key order. A name directly in the section has
// no "/" and is skipped.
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

// A missing key or an "@Invalid()" value gives no value.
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
        // Bytes read as text are decoded as UTF-8.
        return QString::fromUtf8(value.bytes);
    case ProfileIniValue::Kind::Invalid:
        break;
    }
    return std::nullopt;
}

// Base 10, with blanks around the number allowed: " 42 " gives 42, while "4x" or a number too
// large for 64 bits gives no value.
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

// A value stored as bytes comes back as those bytes; any other readable value comes back as its
// text in UTF-8.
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

// The value is encoded when the call is made, so the edit inserts the same bytes whenever a save
// applies it.
bool ProfileStore::writeString(const QString& section, const QString& name, const QString& value)
{
    return change([key = keyOf(section, name), text = EncodeProfileIniString(value)](Values& values) {
        values.insert(key, text);
    });
}

bool ProfileStore::writeInteger(const QString& section, const QString& name, qint64 value)
{
    return change(
        [key = keyOf(section, name), value](Values& values) { values.insert(key, QByteArray::number(value)); });
}

// One edit holds all the pairs, so they are saved together in one write.
bool ProfileStore::writeIntegers(const QString& section, const std::vector<std::pair<QString, qint64>>& values)
{
    return change([section, values](Values& stored) {
        for (const auto& [name, value] : values)
            stored.insert(keyOf(section, name), QByteArray::number(value));
    });
}

bool ProfileStore::writeBinary(const QString& section, const QString& name, const QByteArray& value)
{
    return change([key = keyOf(section, name), bytes = EncodeProfileIniBytes(value)](Values& values) {
        values.insert(key, bytes);
    });
}

bool ProfileStore::removeValue(const QString& section, const QString& name)
{
    return change([key = keyOf(section, name)](Values& values) { values.remove(key); });
}

// Every key below the section goes. An empty section is the root, so this clears the whole
// profile.
bool ProfileStore::removeSection(const QString& section)
{
    return change([group = groupOf(section)](Values& values) {
        values.removeIf([&group](auto it) { return !below(it.key(), group).isNull(); });
    });
}

// The edit is kept before the save so that it outlives a save that does not answer. When the step
// answers, the saved values replace the cache: the file plus every kept edit up to this one, from
// any store.
bool ProfileStore::change(const std::function<void(Values&)>& edit)
{
    // Refused before the edit is kept, so nothing of it reaches the file later.
    if (!m_readProblem.isEmpty())
        return refuse(m_readProblem);
    const quint64 serial = FileMemories::keep(m_filePath, edit);
    auto saved = std::make_shared<Saved>();
    const bool answered = RunOwnFileStep(m_filePath, OwnFileStepKind::Write,
                                         [saved, path = m_filePath, serial] { *saved = saveKept(path, serial); });
    if (!answered) {
        // Kept for the next save that reaches the file: reads see it meanwhile.
        edit(m_values);
        m_writeProblem.clear();
        return true;
    }
    // saveKept has already dropped the edit, so a refused change is gone.
    if (!saved->problem.isEmpty())
        return refuse(saved->problem);
    m_values = std::move(saved->values);
    // A save that changed nothing wrote no file, and the stamp stays as it was.
    if (saved->stamp)
        m_stamp = *saved->stamp;
    m_writeProblem.clear();
    return true;
}

// Reads the file afresh rather than using any store's cache, and holds the file's save lock for
// the whole read, change and write.
ProfileStore::Saved ProfileStore::saveKept(const QString& filePath, quint64 upTo)
{
    const std::shared_ptr<std::mutex> saving = FileMemories::saving(filePath);
    // The lock is taken before the guard below, so the guard, destroyed first, drops the covered
    // edits while the lock is still held; the next save never finds edits this one already wrote.
    const std::lock_guard lock(*saving);
    Saved saved;
    // A change that failed is told and dropped, as it always was; only a share that does not answer keeps one.
    const auto dropped = qScopeGuard([&] { FileMemories::drop(filePath, upTo); });
    // What other stores wrote since this one read the file stays.
    const FileReadResult read = ReadRegularFile(filePath, kMaxProfileSize);
    if (!read.ok() && read.status != FileReadResult::Status::Missing) {
        saved.problem = read.error;
        return saved;
    }
    // A missing file starts from no values.
    Values values = read.ok() ? ParseProfileIni(read.bytes) : Values();
    const Values before = values;
    // Edits kept by other stores with lower serials are applied too, in serial order.
    for (const Edit& edit : FileMemories::kept(filePath, upTo))
        edit(values);
    // Removing what is not there leaves the disk alone.
    if (values == before) {
        FileMemories::remember(filePath, values);
        saved.values = std::move(values);
        return saved;
    }
    // The folders are made before the write; errno from that call gives the reason.
    if (!CreatePrivateFolders(QFileInfo(filePath).absolutePath())) {
        saved.problem = systemErrorText(errno);
        return saved;
    }
    // Written whole with owner-only mode. The stamp is taken afterwards, so this store's next look
    // does not read its own write again.
    if (const PlatformStatus written = SaveFileWhole(filePath, ProfileIniBytes(values), kProfileMode); !written.ok()) {
        saved.problem = written.text;
        return saved;
    }
    FileMemories::remember(filePath, values);
    saved.values = std::move(values);
    saved.stamp = stampOfFile(filePath);
    return saved;
}

// The store's own handler, when set, is used instead of the process-wide one, and the reason also
// stays as the store's write problem. Returns false so callers can pass it on.
bool ProfileStore::refuse(const QString& reason)
{
    m_writeProblem = reason;
    if (m_ownFailureHandler)
        m_ownFailureHandler(m_filePath, reason);
    else
        tellWriteFailure(m_filePath, reason);
    return false;
}
