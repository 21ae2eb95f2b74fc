#include "platform/fileops/temp_journal.h"

#include "platform/fileops/file_operations.h"
#include "platform/fileops/unique_fd.h"
#include "platform/name_bytes.h"

#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kJournalPrefix[] = "temporaries-";

struct Journal {
    std::mutex lock;
    UniqueFd fd;
    QSet<QByteArray> noted;
};

Journal& TheJournal()
{
    static Journal journal;
    return journal;
}

QList<QByteArray> JournalFolderNames(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))  // NOLINT(concurrency-mt-unsafe): a stream of its own
        names.push_back(QByteArray(entry->d_name));
    ::closedir(dir);
    return names;
}

// What one ended process left: its temporary names in the folders of its journal.
void CollectFrom(const QByteArray& journalPath, const QByteArray& processId, std::vector<QByteArray>& left)
{
    QFile journal(NameText(journalPath));
    if (!journal.open(QIODevice::ReadOnly))
        return;
    const QByteArray prefix = ".qmk-" + processId + '-';
    QSet<QByteArray> seen;
    for (const QByteArray& line : journal.readAll().split('\n')) {
        const QByteArray folder = QByteArray::fromHex(line);
        if (folder.isEmpty() || seen.contains(folder))
            continue;
        seen.insert(folder);
        for (const QByteArray& name : JournalFolderNames(folder)) {
            if (name.startsWith(prefix) && name.endsWith(".tmp"))
                left.push_back(folder + name);
        }
    }
}

}  // namespace

void startTempJournal(const QByteArray& folder)
{
    Journal& journal = TheJournal();
    const std::lock_guard<std::mutex> guard(journal.lock);
    if (journal.fd)
        return;
    std::vector<QByteArray> created;
    createFolders(folder + '/', created);
    const QByteArray path = folder + '/' + kJournalPrefix + QByteArray::number(::getpid());
    journal.fd.reset(::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (journal.fd && ::flock(journal.fd.get(), LOCK_EX | LOCK_NB) != 0)
        journal.fd.reset();
}

void noteTempFolder(const QByteArray& folder)
{
    Journal& journal = TheJournal();
    const std::lock_guard<std::mutex> guard(journal.lock);
    if (!journal.fd || journal.noted.contains(folder))
        return;
    journal.noted.insert(folder);
    // One write of a whole line: a kill leaves no half line that reads as another folder.
    const QByteArray line = folder.toHex() + '\n';
    if (::write(journal.fd.get(), line.constData(), size_t(line.size())) != line.size())
        journal.noted.remove(folder);
}

std::vector<QByteArray> takeLeftTemporaries(const QByteArray& folder)
{
    std::vector<QByteArray> left;
    for (const QByteArray& name : JournalFolderNames(folder)) {
        if (!name.startsWith(kJournalPrefix))
            continue;
        const QByteArray path = folder + '/' + name;
        UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        // A journal held by a running process is not for us to read.
        if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        CollectFrom(path, name.mid(int(sizeof kJournalPrefix) - 1), left);
        ::unlink(path.constData());
    }
    return left;
}
