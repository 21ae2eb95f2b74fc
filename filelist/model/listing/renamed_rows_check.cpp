#include "renamed_rows_check.h"

#include "item_type_names.h"

#include "filelist/model/row_type_names.h"
#include "platform/name_bytes.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <thread>

namespace {

// The name of a path directly inside the folder (`folder` ends with "/"); empty for any other path.
QByteArray NameInFolder(const QByteArray& path, const QByteArray& folder)
{
    if (!path.startsWith(folder) || path.size() == folder.size() || path.indexOf('/', folder.size()) >= 0)
        return {};
    return path.mid(folder.size());
}

// The names of the folder's entries that a listing gives a row; nothing when one cannot be told from its entry.
std::optional<std::vector<QByteArray>> ListedNames(const QByteArray& folder, ListedKinds kinds,
                                                   const std::atomic<bool>& cancel)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    std::vector<QByteArray> names;
    bool told = true;
    while (told && !cancel.load()) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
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
        names.emplace_back(name);
    }
    ::closedir(dir);
    if (!told || cancel.load())
        return std::nullopt;
    return names;
}

}  // namespace

RenamedRowsAnswer CheckRenamedRows(const QByteArray& folder, ListedKinds kinds, const std::vector<RowNameCopy>& rows,
                                   const std::vector<RenamedBack>& files, const std::atomic<bool>& cancel)
{
    RenamedRowsAnswer answer;
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    QHash<QByteArray, size_t> byName;
    byName.reserve(qsizetype(files.size()));
    for (size_t file = 0; file < files.size(); ++file) {
        const QByteArray name = NameInFolder(files[file].from, prefix);
        // Two files cannot have had one name: something else went on.
        if (name.isEmpty() || NameInFolder(files[file].to, prefix).isEmpty() || byName.contains(name))
            return answer;
        byName.insert(name, file);
    }
    std::vector<bool> found(files.size(), false);
    std::vector<QByteArray> names;
    names.reserve(rows.size());
    ItemTypeNames types(cancel);
    for (size_t row = 0; row < rows.size() && !cancel.load(); ++row) {
        QByteArray bytes = rows[row].bytes.isNull() ? NameBytes(rows[row].name) : rows[row].bytes;
        if (const auto file = byName.constFind(bytes); file != byName.cend()) {
            if (found[*file])
                return answer;
            found[*file] = true;
            bytes = NameInFolder(files[*file].to, prefix);
            RowNewName& renamed = answer.renamed.emplace_back();
            renamed.row = int(row);
            renamed.name = NameText(bytes);
            renamed.bytes = bytes;
            renamed.typeNumber = RowTypeNames::Number(types.TypeName(renamed.name));
        }
        names.push_back(std::move(bytes));
    }
    if (cancel.load() || std::find(found.begin(), found.end(), false) != found.end())
        return answer;
    std::optional<std::vector<QByteArray>> listed = ListedNames(folder, kinds, cancel);
    if (!listed || listed->size() != names.size())
        return answer;
    std::sort(names.begin(), names.end());
    std::sort(listed->begin(), listed->end());
    answer.matches = names == *listed;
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
                            std::vector<RenamedBack> files)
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
                 files = std::move(files)]() mutable {
        RenamedRowsAnswer answer = CheckRenamedRows(folder, kinds, rows, files, *cancel);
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
