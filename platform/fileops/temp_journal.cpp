#include "platform/fileops/temp_journal.h"

#include "platform/fileops/content_copy.h"
#include "platform/fileops/file_operations.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"
#include "platform/fileops/unique_fd.h"
#include "platform/name_bytes.h"
#include "platform/own_file_steps.h"
#include "platform/own_target.h"

#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

constexpr char kJournalPrefix[] = "temporaries-";
constexpr char kMovePrefix[] = "moving-";
constexpr char kRespellingPrefix[] = "respelling-";

struct Journal {
    std::mutex lock;
    // Named after the journal file; how a journal that does not answer is told.
    QByteArray path;
    UniqueFd fd;
    UniqueFd move;  // the move whose source is about to go, one line, rewritten in place
    UniqueFd respelling;  // the item about to wait under a temporary name, the same way
    // Noted, or about to be: those not yet written wait in order.
    QSet<QByteArray> noted;
    QList<QByteArray> unwrittenFolders;
    // The lines the two records are to hold once written; an empty one empties its file.
    std::optional<QByteArray> unwrittenMove;
    std::optional<QByteArray> unwrittenRespelling;
    bool starting = false;
    bool stepRunning = false;
    // Why the journal could not be opened, or its last write failed; empty while it works.
    QString problem;
    // Why the last move or respelling record could not be written, as an errno value; 0 when it was (or still waits).
    int moveError = 0;
    int respellingError = 0;
    // Why the journal is kept in the spare folder, which is set then.
    QString spareProblem;
    QByteArray spare;
};

// Never destroyed: a step may still wait on the journal's share when the process ends.
Journal& TheJournal()
{
    static Journal& journal = *new Journal;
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

bool ReadAll(const QByteArray& path, QByteArray& content)
{
    QFile file(NameText(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// The copy is the item: the same bytes, or the same text of a symbolic link.
bool SameItem(const QByteArray& from, const QByteArray& to)
{
    struct stat source { };
    struct stat copy { };
    if (::lstat(from.constData(), &source) != 0 || ::lstat(to.constData(), &copy) != 0
        || (source.st_dev == copy.st_dev && source.st_ino == copy.st_ino) || source.st_size != copy.st_size)
        return false;
    if (S_ISREG(source.st_mode) && S_ISREG(copy.st_mode))
        return sameContent(from, to);
    if (!S_ISLNK(source.st_mode) || !S_ISLNK(copy.st_mode))
        return false;
    QByteArray a(source.st_size + 1, '\0');
    QByteArray b(a.size(), '\0');
    const ssize_t aSize = ::readlink(from.constData(), a.data(), size_t(a.size()));
    const ssize_t bSize = ::readlink(to.constData(), b.data(), size_t(b.size()));
    return aSize == source.st_size && bSize == aSize && a == b;
}

// The two paths of a record that was written whole; false for none.
bool ReadRecord(const QByteArray& recordPath, QByteArray& from, QByteArray& to)
{
    QByteArray record;
    if (!ReadAll(recordPath, record))
        return false;
    const qsizetype end = record.indexOf('\n');
    const QList<QByteArray> paths = record.left(end).split(' ');
    if (end < 0 || paths.size() != 2)
        return false;
    from = QByteArray::fromHex(paths[0]);
    to = QByteArray::fromHex(paths[1]);
    return !from.isEmpty() && !to.isEmpty();
}

QByteArray RecordLine(const QByteArray& from, const QByteArray& to)
{
    return from.toHex() + ' ' + to.toHex() + '\n';
}

// One write into the emptied file: a line without its end was cut short and is not read. No line empties it.
// 0, or why the record could not be written; a failed record leaves the file empty, never an earlier record.
int WriteRecord(const UniqueFd& fd, const QByteArray& line)
{
    if (!line.isEmpty()) {
        const ssize_t written = ::pwrite(fd.get(), line.constData(), size_t(line.size()), 0);
        if (written != line.size()) {
            const int error = written < 0 ? errno : ENOSPC;
            std::ignore = ::ftruncate(fd.get(), 0);
            return error;
        }
    }
    return ::ftruncate(fd.get(), line.size()) == 0 ? 0 : errno;
}

// Called with the journal's lock held. A failure is told as the journal's own, which the records are part of.
void WriteRecordNoted(Journal& journal, std::unique_lock<std::mutex>& lock, std::optional<QByteArray>& unwritten,
                      const UniqueFd& fd, int& failure)
{
    const QByteArray line = *std::exchange(unwritten, std::nullopt);
    lock.unlock();
    const int error = WriteRecord(fd, line);
    lock.lock();
    failure = error;
    if (error != 0) {
        journal.problem = systemErrorText(error);
        TellOwnFileFailure(NameText(journal.path), journal.problem);
    }
}

// Writes what was noted, in order, until nothing is left; a step that finds another running leaves it to that one.
void CatchUp(Journal& journal)
{
    std::unique_lock lock(journal.lock);
    if (journal.stepRunning)
        return;
    journal.stepRunning = true;
    for (;;) {
        if (!journal.unwrittenFolders.isEmpty()) {
            const QByteArray folder = journal.unwrittenFolders.takeFirst();
            lock.unlock();
            // One write of a whole line: a kill leaves no half line that reads as another folder.
            const QByteArray line = folder.toHex() + '\n';
            const ssize_t written = ::write(journal.fd.get(), line.constData(), size_t(line.size()));
            const int error = written < 0 ? errno : ENOSPC;
            lock.lock();
            if (written != line.size()) {
                journal.noted.remove(folder);
                journal.problem = systemErrorText(error);
                TellOwnFileFailure(NameText(journal.path), journal.problem);
            }
        } else if (journal.unwrittenMove) {
            WriteRecordNoted(journal, lock, journal.unwrittenMove, journal.move, journal.moveError);
        } else if (journal.unwrittenRespelling) {
            WriteRecordNoted(journal, lock, journal.unwrittenRespelling, journal.respelling, journal.respellingError);
        } else {
            break;
        }
    }
    journal.stepRunning = false;
}

// Called with the journal's lock held, which it releases. Waits for the notes to be written, at most as long as
// the program waits for its own files; while an earlier step still waits on the journal's share it does not wait
// at all, and that step writes them once the share answers.
void WriteNoted(std::unique_lock<std::mutex> lock)
{
    Journal& journal = TheJournal();
    if (journal.stepRunning)
        return;
    const QString path = NameText(journal.path);
    lock.unlock();
    RunOwnFileStep(path, OwnFileStepKind::Append, [] { CatchUp(TheJournal()); });
}

// A process killed between placing a copy and removing its source left the item twice.
void FinishMove(const QByteArray& movePath)
{
    QByteArray from;
    QByteArray to;
    if (ReadRecord(movePath, from, to) && SameItem(from, to))
        ::unlink(from.constData());
}

// A process killed while an item waited under a temporary name for its new spelling left it under
// no name of its own: it gets its old name back, unless something has taken it meanwhile.
void FinishRespelling(const QByteArray& respellingPath)
{
    QByteArray temp;
    QByteArray from;
    struct stat info { };
    if (ReadRecord(respellingPath, temp, from) && ::lstat(temp.constData(), &info) == 0)
        renameNoReplace(temp, from);
}

struct JournalFiles {
    QByteArray path;
    UniqueFd journal;
    UniqueFd move;  // opened only with the other two
    UniqueFd respelling;
    PlatformStatus status;
};

void OpenJournalFiles(const QByteArray& folder, JournalFiles& files)
{
    // Made without the journal's lock: a journal folder on a share that stopped answering holds this thread, never
    // the renames that note their folders meanwhile.
    std::vector<QByteArray> created;
    createFolders(folder + '/', created);
    const QByteArray processId = QByteArray::number(::getpid());
    files.path = folder + '/' + kJournalPrefix + processId;
    files.journal.reset(OpenOwnFile(NameText(files.path), O_WRONLY | O_CREAT | O_APPEND, files.status));
    if (files.journal && ::flock(files.journal.get(), LOCK_EX | LOCK_NB) != 0) {
        files.status = systemErrorStatus(errno);
        files.journal.reset();
    }
    // Read only once the journal above is free, so they need no lock of their own.
    if (files.journal)
        files.move.reset(
            OpenOwnFile(NameText(folder + '/' + kMovePrefix + processId), O_WRONLY | O_CREAT | O_TRUNC, files.status));
    if (files.move)
        files.respelling.reset(OpenOwnFile(NameText(folder + '/' + kRespellingPrefix + processId),
                                           O_WRONLY | O_CREAT | O_TRUNC, files.status));
    if (!files.respelling) {
        files.move.reset();
        files.journal.reset();
    }
}

}  // namespace

void startTempJournal(const QByteArray& folder, const QByteArray& spareFolder)
{
    Journal& journal = TheJournal();
    {
        const std::lock_guard<std::mutex> guard(journal.lock);
        if (journal.fd || journal.starting)
            return;
        journal.starting = true;
    }
    JournalFiles inPlace;
    OpenJournalFiles(folder, inPlace);
    JournalFiles spare;
    const bool spareUsed = !inPlace.journal && !spareFolder.isEmpty();
    if (spareUsed)
        OpenJournalFiles(spareFolder, spare);
    JournalFiles& files = spareUsed ? spare : inPlace;
    const std::lock_guard<std::mutex> guard(journal.lock);
    journal.problem = files.status.ok() ? QString() : files.status.text;
    journal.spareProblem = spareUsed ? QStringLiteral("The journal ") + NameText(inPlace.path)
                                           + QStringLiteral(" cannot be kept. ") + inPlace.status.text
                                     : QString();
    journal.spare = spareUsed && files.journal ? spareFolder : QByteArray();
    journal.path = files.path;
    journal.fd.reset(files.journal.release());
    journal.move.reset(files.move.release());
    journal.respelling.reset(files.respelling.release());
    journal.starting = false;
}

void noteTempFolder(const QByteArray& folder)
{
    Journal& journal = TheJournal();
    std::unique_lock lock(journal.lock);
    if (!journal.fd || journal.noted.contains(folder))
        return;
    journal.noted.insert(folder);
    journal.unwrittenFolders.append(folder);
    WriteNoted(std::move(lock));
}

QString tempJournalProblem()
{
    Journal& journal = TheJournal();
    const std::lock_guard<std::mutex> guard(journal.lock);
    if (journal.path.isEmpty() || (journal.problem.isEmpty() && journal.fd && journal.spare.isEmpty()))
        return {};
    if (journal.problem.isEmpty() && journal.fd)
        return journal.spareProblem + QStringLiteral(" Until the machine restarts, its notes are kept in ")
               + NameText(journal.spare) + QStringLiteral(" instead.");
    const QString reason = journal.problem.isEmpty() ? systemErrorText(ENOENT) : journal.problem;
    return QStringLiteral("The journal ") + NameText(journal.path) + QStringLiteral(" cannot be kept. ") + reason
           + QStringLiteral(" A run stopped half-way may leave temporary copies that the next start does not name.");
}

QByteArray tempJournalWaiting()
{
    Journal& journal = TheJournal();
    const std::lock_guard<std::mutex> guard(journal.lock);
    const bool waiting = journal.stepRunning || !journal.unwrittenFolders.isEmpty() || journal.unwrittenMove
                         || journal.unwrittenRespelling;
    return waiting ? journal.path : QByteArray();
}

namespace {

// Notes `line` in a record (an empty one empties it) and gives why it could not be written, else 0.
int NoteRecord(std::optional<QByteArray> Journal::*unwritten, int Journal::*failure, const QByteArray& line)
{
    Journal& journal = TheJournal();
    std::unique_lock lock(journal.lock);
    if (!journal.move)  // the two records are open together or not at all
        return 0;
    journal.*unwritten = line;
    journal.*failure = 0;
    WriteNoted(std::move(lock));
    const std::lock_guard<std::mutex> guard(journal.lock);
    return std::exchange(journal.*failure, 0);
}

}  // namespace

int noteMoveBeforeRemoval(const QByteArray& from, const QByteArray& to)
{
    return NoteRecord(&Journal::unwrittenMove, &Journal::moveError, RecordLine(from, to));
}

void forgetMoveBeforeRemoval()
{
    NoteRecord(&Journal::unwrittenMove, &Journal::moveError, QByteArray());
}

int noteRespellingUnderTemp(const QByteArray& temp, const QByteArray& from)
{
    return NoteRecord(&Journal::unwrittenRespelling, &Journal::respellingError, RecordLine(temp, from));
}

void forgetRespelling()
{
    NoteRecord(&Journal::unwrittenRespelling, &Journal::respellingError, QByteArray());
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
        const QByteArray processId = name.mid(int(sizeof kJournalPrefix) - 1);
        const QByteArray movePath = folder + '/' + kMovePrefix + processId;
        FinishMove(movePath);
        ::unlink(movePath.constData());
        const QByteArray respellingPath = folder + '/' + kRespellingPrefix + processId;
        FinishRespelling(respellingPath);
        ::unlink(respellingPath.constData());
        CollectFrom(path, processId, left);
        ::unlink(path.constData());
    }
    return left;
}
