#include "renamed_rows_check.h"

#include "item_type_names.h"

#include "filelist/model/row_type_names.h"
#include "platform/name_bytes.h"

#include <QHash>
#include <QHashSeed>
#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <string>
#include <thread>

namespace {

// The name of a path directly inside the folder (`folder` ends with "/"); empty for any other path.
QByteArrayView NameInFolder(const QByteArray& path, const QByteArray& folder)
{
    if (!path.startsWith(folder) || path.size() == folder.size() || path.indexOf('/', folder.size()) >= 0)
        return {};
    return QByteArrayView(path).sliced(folder.size());
}

// The text after a name's first dot, which alone gives most names with one their type.
// A multiset of names in 128 bits: a sum of the names' hashes and a sum of a non-linear function of them. The
// hash's seed is the process's random one, so no choice of names makes two different multisets look alike but
// by a chance of about one in 2^64.
class NameSum {
public:
    void Add(QByteArrayView name)
    {
        const size_t hash = qHash(name, QHashSeed::globalSeed());
        m_sum += hash;
        m_squares += hash * (hash | 1);
        ++m_count;
    }
    bool operator==(const NameSum&) const = default;

private:
    size_t m_sum = 0;
    size_t m_squares = 0;
    size_t m_count = 0;
};

// The names of a folder's entries that a listing gives a row; nothing when an entry cannot be placed from the
// folder alone.
std::optional<NameSum> ListedNames(const QByteArray& folder, ListedKinds kinds, const std::atomic<bool>& cancel)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    NameSum names;
    bool told = true;
    while (told && !cancel.load()) {
        errno = 0;
        const dirent* entry = ::readdir(dir);  // NOLINT(concurrency-mt-unsafe): a stream of its own
        if (!entry) {
            told = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || (!kinds.hidden && name[0] == '.'))
            continue;
        if (!kinds.files || !kinds.folders) {
            if (entry->d_type != DT_DIR && entry->d_type != DT_REG) {
                told = false;
                break;
            }
            if (entry->d_type == DT_DIR ? !kinds.folders : !kinds.files)
                continue;
        }
        names.Add(QByteArrayView(name, qsizetype(std::strlen(name))));
    }
    ::closedir(dir);
    if (!told || cancel.load())
        return std::nullopt;
    return names;
}

// The bytes of a row's name: into `buffer` without an allocation for the usual ASCII name.
QByteArrayView RowNameBytes(const RowNameCopy& row, QByteArray& buffer, QByteArray& other)
{
    if (!row.bytes.isNull())
        return row.bytes;
    const qsizetype size = row.name.size();
    buffer.resize(size);
    char* out = buffer.data();
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = row.name[at].unicode();
        if (unit >= 0x80) {
            other = NameBytes(row.name);
            return other;
        }
        out[at] = char(unit);
    }
    return buffer;
}

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uchar(byte) < 0x80; });
}

// The files renamed back by the names they had after the run. A walk renames rows in their order and undo takes
// them back newest first, so the files usually come in the order of their rows or in the reverse one: those are
// found without a look-up.
class FilesByName {
public:
    FilesByName(const std::vector<RenamedBack>& files, const QByteArray& prefix) : m_files(files), m_prefix(prefix) { }
    // The file the row's name is the run's name of, or npos; false when the files cannot be one folder's.
    bool Find(QByteArrayView name, size_t& file)
    {
        file = std::string::npos;
        if (m_next < m_last && NameInFolder(m_files[m_next].from, m_prefix) == name) {
            file = m_next++;
            return true;
        }
        if (m_last > m_next && NameInFolder(m_files[m_last - 1].from, m_prefix) == name) {
            file = --m_last;
            return true;
        }
        if (!m_indexed && !Index())
            return false;
        if (const auto found = m_byName.constFind(name); found != m_byName.cend())
            file = *found;
        return true;
    }

private:
    bool Index()
    {
        m_indexed = true;
        m_byName.reserve(qsizetype(m_files.size()));
        for (size_t file = 0; file < m_files.size(); ++file) {
            const QByteArrayView name = NameInFolder(m_files[file].from, m_prefix);
            // Two files cannot have had one name: something else went on.
            if (name.isEmpty() || m_byName.contains(name))
                return false;
            m_byName.insert(name, file);
        }
        return true;
    }

    const std::vector<RenamedBack>& m_files;
    const QByteArray& m_prefix;
    size_t m_next = 0;  // in row order from the first file
    size_t m_last = m_files.size();  // in row order from the last file, as undo takes them back
    bool m_indexed = false;
    QHash<QByteArrayView, size_t> m_byName;
};

}  // namespace

RenamedRowsAnswer CheckRenamedRows(const QByteArray& folder, ListedKinds kinds, const std::vector<RowNameCopy>& rows,
                                   const std::vector<RenamedBack>& files, const std::atomic<bool>& cancel,
                                   std::vector<RowNewName> room)
{
    RenamedRowsAnswer answer;
    answer.renamed = std::move(room);
    answer.renamed.clear();
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    // The folder is read beside the rows, and both are waited for at every way out.
    std::optional<NameSum> listed;
    std::jthread reader([&] { listed = ListedNames(folder, kinds, cancel); });
    FilesByName byName(files, prefix);
    std::vector<bool> found(files.size(), false);
    std::optional<ItemTypeNames> types;  // asked only for a name whose ending changes
    answer.renamed.reserve(files.size());
    NameSum shown;
    QByteArray buffer;
    QByteArray other;
    for (size_t row = 0; row < rows.size() && !cancel.load(); ++row) {
        QByteArrayView bytes = RowNameBytes(rows[row], buffer, other);
        size_t file = 0;
        if (!byName.Find(bytes, file))
            return answer;
        if (file != std::string::npos) {
            bytes = NameInFolder(files[file].to, prefix);
            if (found[file] || bytes.isEmpty())
                return answer;
            found[file] = true;
            RowNewName& renamed = answer.renamed.emplace_back();
            renamed.row = int(row);
            if (IsAscii(bytes)) {
                renamed.name = QString::fromLatin1(bytes);
            } else {
                renamed.bytes = bytes.toByteArray();
                renamed.name = NameText(renamed.bytes);
            }
            if (MayTypeNameDiffer(rows[row].name, renamed.name)) {
                if (!types)
                    types.emplace(cancel);
                renamed.typeNumber = RowTypeNames::Number(types->TypeName(renamed.name));
                renamed.typeChanged = true;
            }
        }
        shown.Add(bytes);
    }
    reader.join();
    answer.matches =
        !cancel.load() && std::find(found.begin(), found.end(), false) == found.end() && listed && shown == *listed;
    return answer;
}

RenamedRowsCheck::~RenamedRowsCheck()
{
    Cancel();
    std::unique_lock lock(m_mutex);
    m_allEnded.wait(lock, [this] { return m_running == 0; });
}

void RenamedRowsCheck::Cancel()
{
    if (m_cancel)
        *m_cancel = true;
    m_cancel.reset();
}

int RenamedRowsCheck::Start(QByteArray folder, ListedKinds kinds, std::vector<RowNameCopy> rows,
                            std::vector<RenamedBack> files, std::vector<RowNewName> room)
{
    Cancel();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    const int ticket = ++m_ticket;
    {
        const std::lock_guard lock(m_mutex);
        ++m_running;
    }
    // Detached, as only the destructor waits for it; a cancelled check posts nothing.
    std::thread([this, cancel, ticket, folder = std::move(folder), kinds, rows = std::move(rows),
                 files = std::move(files), room = std::move(room)]() mutable {
        RenamedRowsAnswer answer = CheckRenamedRows(folder, kinds, rows, files, *cancel, std::move(room));
        answer.ticket = ticket;
        answer.spentRows = std::move(rows);
        answer.spentFiles = std::move(files);
        if (!cancel->load())
            m_answers.Post(std::move(answer));
        const std::lock_guard lock(m_mutex);
        --m_running;
        m_allEnded.notify_all();
    }).detach();
    return ticket;
}
