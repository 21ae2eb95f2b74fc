#include "engine/rename/rename_run.h"

#include "app/core/activity_log.h"
#include "engine/rename/folder_times.h"
#include "engine/rename/moves_ahead.h"
#include "engine/rename/renamed_folders.h"
#include "engine/rename/run_pacing.h"
#include "engine/rename/run_scopes.h"
#include "platform/file_attributes.h"
#include "platform/file_times.h"
#include "platform/fileops/content_copy.h"
#include "platform/fileops/file_operations.h"
#include "platform/fileops/folder_handles.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/name_bytes.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>
#include <utility>

#include <optional>
#include <vector>

namespace {

std::optional<FileTimestamp> StoredTime(int64_t seconds, uint32_t nanoseconds)
{
    return seconds != 0 ? std::optional<FileTimestamp>(FileTimestamp {seconds, nanoseconds}) : std::nullopt;
}

// Puts back what the run changed at the old path; empty text on success.
QString RestoreAttributesAndTimes(const RENAMEHISTORY& entry)
{
    if (entry.attributesChanged) {
        const PlatformStatus attributes = writeFileAttributes(entry.oldPath, entry.attributes);
        if (!attributes.ok())
            return attributes.text;
    }
    if (entry.timesChanged && CRenameRun::CanChangeItemTimes(entry.isFolder)) {
        const RenameHistoryDetails& before = entry.DetailsOrNone();
        const PlatformStatus times =
            writeFileTimes(entry.oldPath, std::nullopt, StoredTime(before.accessed, before.accessedNanoseconds),
                           StoredTime(before.modified, before.modifiedNanoseconds), LinkHandling::NoFollow);
        if (!times.ok())
            return times.text;
    }
    return {};
}

// Folders the run made for an entry go once empty, innermost first; one that holds anything stays.
void RemoveCreatedFolders(const RENAMEHISTORY& entry)
{
    const std::vector<QByteArray>& created = entry.DetailsOrNone().createdFolders;
    for (auto folder = created.rbegin(); folder != created.rend(); ++folder)
        removeEmptyFolder(*folder);
}

// Takes back one entry's name change; false when it stays in the undo list, in the form a second
// undo can finish, with the reason in `failure`. A move between folders kept in `folders` resolves
// only the names.
bool UndoName(RENAMEHISTORY& entry, CActivityLog& log, QString& failure, FolderHandles& folders)
{
    switch (entry.kind) {
    case RenameHistoryKind::Copied:
    case RenameHistoryKind::FolderExisting:
        RemoveCreatedFolders(entry);
        return true;
    case RenameHistoryKind::FolderCreated: {
        // A folder that holds anything stays, and so does its entry, for a second undo once it is empty.
        const PlatformStatus removed = removeEmptyFolder(entry.newPath);
        if (!removed.ok() && removed.code != ENOENT) {
            log.WriteLine(
                QStringLiteral("UNDO! Could not remove \"%1\": %2").arg(NameText(entry.newPath), removed.text));
            failure = removed.text;
            return false;
        }
        RemoveCreatedFolders(entry);
        return true;
    }
    case RenameHistoryKind::Moved: {
        // Whatever now stands at the old path is kept: the entry fails instead.
        const PlatformStatus moved = moveItem(entry.newPath, entry.oldPath, ExistingTarget::Keep, &folders);
        if (!moved.ok()) {
            log.WriteLine(QStringLiteral("UNDO! Could not rename \"%1\" back to \"%2\": %3")
                              .arg(NameText(entry.newPath), NameText(entry.oldPath), moved.text));
            failure = moved.text;
            return false;
        }
        if (log.IsOpen())  // the line's texts alone would cost more than the rename
            log.WriteLine(QStringLiteral("UNDO! Renamed \"%1\" back to \"%2\"")
                              .arg(NameText(entry.newPath), NameText(entry.oldPath)));
        RemoveCreatedFolders(entry);
        entry.kind = RenameHistoryKind::AttributesOnly;
        entry.newPath.clear();
        if (entry.details)
            entry.details->createdFolders.clear();
        return true;
    }
    case RenameHistoryKind::AttributesOnly:
        return true;
    }
    return true;
}

// Where each entry's item stands after the whole run: at the path the entry gives, as moved by the
// folder renames after it.
std::vector<QByteArray> PathsAfterTheRun(const RenameHistoryList& history, RunPacing& pacing)
{
    RenamedFolders renamed;
    std::vector<int> renamesBefore;
    renamesBefore.reserve(history.size());
    for (const RENAMEHISTORY& entry : history) {
        pacing.ServeEvents();
        renamesBefore.push_back(renamed.Count());
        if (entry.isFolder && entry.kind == RenameHistoryKind::Moved)
            renamed.Add(entry.oldPath, entry.newPath);
    }
    std::vector<QByteArray> paths;
    paths.reserve(history.size());
    for (size_t index = 0; index < history.size(); ++index) {
        pacing.ServeEvents();
        const QByteArray& path = history[index].newPath.isEmpty() ? history[index].oldPath : history[index].newPath;
        // No folder rename came after it: the path stands, and shares the entry's memory.
        if (renamesBefore[index] == renamed.Count()) {
            paths.push_back(path);
            continue;
        }
        const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
        paths.push_back(joinedPath(renamed.Resolve(folder, renamesBefore[index]), path.mid(folder.size())));
    }
    return paths;
}

// A folder the run made read-only, where it stands after the run, and the attributes it had then.
struct LiftedFolder {
    QByteArray path;
    uint32_t attributes = 0;
};

bool MadeReadOnly(const RENAMEHISTORY& entry)
{
    return entry.attributesChanged && (entry.attributes & FileAttribute::ReadOnly) == 0;
}

// A folder that the run made read-only keeps its items from being renamed back, and itself from
// leaving its new parent: the bit goes first. Returns the folders lifted by entry, to set the bit
// again on one that stays in the undo list. Only such folders need their paths after the run.
std::map<size_t, LiftedFolder> LiftReadOnlyOfFolders(const RenameHistoryList& history, RunPacing& pacing)
{
    std::map<size_t, LiftedFolder> lifted;
    if (std::none_of(history.begin(), history.end(),
                     [](const RENAMEHISTORY& entry) { return entry.isFolder && MadeReadOnly(entry); }))
        return lifted;
    const std::vector<QByteArray> paths = PathsAfterTheRun(history, pacing);
    for (size_t index = 0; index < history.size(); ++index) {
        pacing.ServeEvents();
        const RENAMEHISTORY& entry = history[index];
        uint32_t now = 0;
        if (!entry.isFolder || !MadeReadOnly(entry) || !readOwnFileAttributes(paths[index], now).ok()
            || (now & FileAttribute::ReadOnly) == 0)
            continue;
        if (writeFileAttributes(paths[index], now & ~FileAttribute::ReadOnly).ok())
            lifted[index] = {paths[index], now};
    }
    return lifted;
}

// A file renamed back in place, the bulk of a large undo: no folder of it moves, and none is removed.
bool GoesAhead(const RENAMEHISTORY& entry)
{
    return entry.kind == RenameHistoryKind::Moved && !entry.isFolder && entry.DetailsOrNone().createdFolders.empty();
}

// A file renamed back within its folder and nothing more: the list can take its old name back without a
// listing.
bool RenamedWithinItsFolder(const RENAMEHISTORY& entry)
{
    if (!GoesAhead(entry) || entry.attributesChanged || entry.timesChanged)
        return false;
    const qsizetype folder = entry.oldPath.lastIndexOf('/');
    return folder >= 0 && folder == entry.newPath.lastIndexOf('/')
           && QByteArrayView(entry.oldPath).first(folder) == QByteArrayView(entry.newPath).first(folder);
}

QString UndoingStatusText()
{
    return QStringLiteral("撤销重命名，请稍候... 按 ESC 或 ALT 取消。");
}

QString FailureLine(const RENAMEHISTORY& entry, const QString& failure)
{
    const QByteArray& path = entry.newPath.isEmpty() ? entry.oldPath : entry.newPath;
    return QStringLiteral("'%1': %2").arg(NameText(path), failure);
}

// A name back as a file apart from its other names is undone, yet not as it was: never a plain success.
QString UndoStatusText(qsizetype undone, qsizetype apart, qsizetype kept, bool stopped)
{
    if (kept == 0 && apart == 0)
        return QStringLiteral("上一个更改成功撤销。");
    QString text = QStringLiteral("%1 个项目已撤销").arg(undone);
    if (apart > 0)
        text += QStringLiteral("（其中 %1 个项目的硬链接无法恢复）").arg(apart);
    if (stopped)
        return QStringLiteral("撤销已取消：") + text + QStringLiteral("，%1 个项目留在撤销列表中。").arg(kept);
    if (kept > 0)
        text += QStringLiteral("，%1 个项目无法撤销").arg(kept);
    return text + u'。';
}

QString UndoFailureText(const QString& status, QStringList failures)
{
    constexpr qsizetype kShownLines = 20;
    const qsizetype more = failures.size() - kShownLines;
    if (more > 0) {
        failures.resize(kShownLines);
        failures.push_back(QStringLiteral("... (+%1)").arg(more));
    }
    return status + QStringLiteral("\n\n") + failures.join(u'\n');
}

// Copies and created folders keep nothing of the run at the old path to restore.
bool RestoresAtOldPath(const RENAMEHISTORY& entry)
{
    return entry.kind == RenameHistoryKind::AttributesOnly;
}

// A move to another mount copies a file, so names of one file that the run moved there come back
// as separate files. Each is made a name of the oldest again while it holds the same bytes; one
// whose other names were not taken back with it is told in `apart`. Such a name is back, with the
// bytes it held, as a file of its own.
void RejoinHardLinks(const RenameHistoryList& history, const std::vector<bool>& kept, CActivityLog& log,
                     QStringList& apart)
{
    // The last name of a file to leave had no other left.
    std::map<std::pair<uint64_t, uint64_t>, std::vector<size_t>> names;
    for (size_t index = 0; index < history.size(); ++index) {
        const CopiedSource& copied = history[index].DetailsOrNone().copied;
        if (!kept[index] && copied.links > 0)
            names[{copied.device, copied.inode}].push_back(index);
    }
    for (const auto& [file, entries] : names) {
        if (std::none_of(entries.begin(), entries.end(),
                         [&](size_t index) { return history[index].DetailsOrNone().copied.links > 1; }))
            continue;
        const QByteArray& first = history[entries.front()].oldPath;
        if (entries.size() == 1)
            apart.push_back(
                FailureLine(history[entries.front()], QStringLiteral("Its other names now name another file: moving it "
                                                                     "meant copying it.")));
        for (size_t other = 1; other < entries.size(); ++other) {
            const RENAMEHISTORY& entry = history[entries[other]];
            if (!sameContent(first, entry.oldPath)) {
                apart.push_back(FailureLine(
                    entry, QStringLiteral("It no longer holds the same bytes as '%1'.").arg(NameText(first))));
                continue;
            }
            // The folder keeps the times that undo has just put back.
            const QByteArray folder = entry.oldPath.left(entry.oldPath.lastIndexOf('/'));
            FileTimes folderTimes;
            const bool folderTimesRead = readFileTimes(folder, folderTimes, LinkHandling::NoFollow).ok();
            const PlatformStatus joined = linkOver(first, entry.oldPath);
            if (folderTimesRead)
                writeFileTimes(folder, std::nullopt, folderTimes.accessed, folderTimes.modified,
                               LinkHandling::NoFollow);
            if (!joined.ok()) {
                apart.push_back(FailureLine(
                    entry,
                    QStringLiteral("It could not be made a name of '%1' again: %2").arg(NameText(first), joined.text)));
                continue;
            }
            log.WriteLine(
                QStringLiteral("UNDO! \"%1\" is a name of \"%2\" again").arg(NameText(entry.oldPath), NameText(first)));
        }
    }
}

}  // namespace

void CRenameRun::UndoRenames()
{
    if (m_busy)
        return;
    BusyScope busy(m_busy);
    m_settings = m_host.GetRenameSettings();
    UndoNow();
}

void CRenameRun::UndoNow()
{
    if (!m_host.AskYesNo(QStringLiteral("你想扭转你的所有过去的修改吗?"), MessageIcon::None))
        return;
    WaitCursorScope waitCursor(m_host);
    m_host.SetStatusMessage(UndoingStatusText());
    const KeyReleaseGuard altGuard = KeyReleaseGuard::ForAlt(m_host.KeyState());
    const KeyReleaseGuard escapeGuard = KeyReleaseGuard::ForEscape(m_host.KeyState());
    CActivityLog log;
    if (m_settings.logActivity && !log.Open())
        m_host.ShowMessage(log.ErrorText(), MessageIcon::Error);
    m_host.StartProgress();
    RunPacing pacing(m_host, UndoingStatusText(), QStringLiteral("撤销正在等待文件夹 %1 响应..."));
    // Newest first: a chain or a folder renamed before its content can only be taken back in reverse.
    // Names come back before any time: every change inside a folder moves the folder's own times.
    // An entry's old path holds for the moment its name came back; the older folder renames taken
    // back after it may have moved it since.
    RenameHistoryList& history = m_host.UndoList();
    const std::map<size_t, LiftedFolder> lifted = LiftReadOnlyOfFolders(history, pacing);
    // A run of plain renames only: the list is told the names instead of listing the folders again.
    const bool tellNames = std::all_of(history.begin(), history.end(), RenamedWithinItsFolder);
    std::vector<RenamedBack> renamedBack;
    if (tellNames) {
        renamedBack.reserve(history.size());
        m_host.ExpectFilesRenamedBack(history.size());
    }
    // A stop leaves the older entries not yet reached as they are: they stay in the undo list, which
    // still describes the rest of the run, and a second undo goes on from there.
    std::vector<bool> keep(history.size(), true);
    std::vector<int> foldersBefore(history.size(), 0);
    QStringList failures;
    RenamedFolders foldersBack;
    FolderHandles folders;
    int64_t handled = 0;
    bool stopped = false;
    // Files renamed back in place go to a thread of their own a stretch ahead of the books; any other
    // entry waits until those before it are booked, and is taken back here.
    MovesAhead moves;
    std::deque<std::pair<size_t, size_t>> ahead;  // entry, move
    // A cancel key pressed before the first entry (while the undo sorted its list out) ends it after that entry.
    size_t lead = 1;
    bool foldersMoved = false;
    size_t next = history.size();  // the entries before it are not reached yet
    const auto takeBackHere = [&](size_t index) {
        RENAMEHISTORY& entry = history[index];
        const bool folderMoved = entry.isFolder && entry.kind == RenameHistoryKind::Moved;
        const QByteArray movedFrom = entry.newPath;
        QString failure;
        const bool removesFolders =
            !entry.DetailsOrNone().createdFolders.empty() || entry.kind == RenameHistoryKind::FolderCreated;
        keep[index] = !UndoName(entry, log, failure, folders);
        if (removesFolders)
            folders.Forget();  // a removed folder's handle must not stand for a later one of its path
        // Right after its name is back, its folders are as the change found them, and get their times back.
        if (keep[index])
            failures.push_back(FailureLine(entry, failure));
        else
            RestoreFolderTimes(entry.DetailsOrNone().folderTimes);
        if (folderMoved && !keep[index])
            foldersBack.Add(movedFrom, entry.oldPath);
        foldersBefore[index] = foldersBack.Count();
    };
    const auto bookAhead = [&] {
        const auto [index, moveNumber] = ahead.front();
        ahead.pop_front();
        RENAMEHISTORY& entry = history[index];
        const MovesAhead::Move& move = moves.At(moveNumber);
        if (move.status.ok()) {
            if (log.IsOpen())
                log.WriteLine(QStringLiteral("UNDO! Renamed \"%1\" back to \"%2\"")
                                  .arg(NameText(entry.newPath), NameText(entry.oldPath)));
            entry.kind = RenameHistoryKind::AttributesOnly;
            if (tellNames)
                renamedBack.push_back({std::move(entry.newPath), entry.oldPath});
            entry.newPath.clear();
            keep[index] = false;
        } else {
            log.WriteLine(QStringLiteral("UNDO! Could not rename \"%1\" back to \"%2\": %3")
                              .arg(NameText(entry.newPath), NameText(entry.oldPath), move.status.text));
            failures.push_back(FailureLine(entry, move.status.text));
            moves.Resume();  // the thread waits at a failure until it is booked
        }
        foldersBefore[index] = foldersBack.Count();
    };
    const auto waitingOn = [&](size_t index) {
        const QByteArray& path = history[index].newPath;
        pacing.WaitingOn(moves.Done(), path.left(path.lastIndexOf('/') + 1));
    };
    while (!stopped) {
        while (!stopped && !ahead.empty() && ahead.front().second < moves.Done()) {
            bookAhead();
            pacing.AfterItem(++handled);
            stopped = pacing.StopAsked();
            lead = MovesAhead::kAhead;
        }
        if (stopped || (next == 0 && ahead.empty()))
            break;
        if (next > 0 && ahead.size() < lead) {
            RENAMEHISTORY& entry = history[next - 1];
            if (GoesAhead(entry)) {
                MovesAhead::Move& move = moves.Next();
                move.from = entry.newPath;
                move.to = entry.oldPath;
                move.restoreTimes = entry.DetailsOrNone().folderTimes;
                move.foldersMoved = std::exchange(foldersMoved, false);
                ahead.emplace_back(--next, moves.Queued());
                moves.Queue();
                continue;
            }
            if (ahead.empty()) {
                takeBackHere(--next);
                foldersMoved = true;
                pacing.AfterItem(++handled);
                stopped = pacing.StopAsked();
                lead = MovesAhead::kAhead;
                continue;
            }
        }
        // The books of a batch at a time: waking for each rename would cost the renames' thread.
        moves.WaitPast(std::min(ahead.front().second + MovesAhead::kBookedAtOnce, moves.Queued() - 1),
                       MovesAhead::kBookingWait);
        waitingOn(ahead.front().first);
        pacing.ServeEvents();
        stopped = pacing.StopAsked();
    }
    // What the thread did before the stop is booked; what it never started stays in the list.
    moves.Stop();
    while (!ahead.empty() && (ahead.front().second < moves.Done() || !moves.Ended())) {
        if (ahead.front().second < moves.Done()) {
            bookAhead();
            continue;
        }
        moves.WaitPast(ahead.front().second, MovesAhead::kBookingWait);
        waitingOn(ahead.front().first);
        pacing.ServeEvents();
    }
    for (size_t index = history.size(); index-- > 0;) {
        pacing.ServeEvents();
        RENAMEHISTORY& entry = history[index];
        if (keep[index]) {
            // It stays as the run left it, read-only bit and all.
            if (const auto folder = lifted.find(index); folder != lifted.end()) {
                const QByteArray& path = folder->second.path;
                const QByteArray parent = path.left(path.lastIndexOf('/') + 1);
                writeFileAttributes(foldersBack.Resolve(parent, foldersBefore[index]) + path.mid(parent.size()),
                                    folder->second.attributes);
            }
            continue;
        }
        if (!RestoresAtOldPath(entry))
            continue;
        if (foldersBefore[index] != foldersBack.Count()) {
            const QByteArray folder = entry.oldPath.left(entry.oldPath.lastIndexOf('/') + 1);
            entry.oldPath =
                joinedPath(foldersBack.Resolve(folder, foldersBefore[index]), entry.oldPath.mid(folder.size()));
        }
        if (!entry.attributesChanged && !entry.timesChanged)
            continue;
        // Its name is back; what is left is kept for a second undo.
        if (stopped) {
            keep[index] = true;
            continue;
        }
        if (const QString failure = RestoreAttributesAndTimes(entry); !failure.isEmpty()) {
            log.WriteLine(QStringLiteral("UNDO! Attributes or timestamps of \"%1\" could not be restored: %2")
                              .arg(NameText(entry.oldPath), failure));
            failures.push_back(FailureLine(entry, failure));
            keep[index] = true;
        }
        pacing.AfterItem(handled);
        stopped = pacing.StopAsked();
    }
    m_host.CloseProgress();
    if (stopped)
        log.WriteLine(QStringLiteral("Undo Canceled."));
    QStringList apart;
    RejoinHardLinks(history, keep, log, apart);
    // What stays moves to the front in place: the list keeps its room, so the next run's entries land
    // in memory the system has already handed over instead of new pages, a fault each. What goes is
    // freed here, between events: a quarter of a million entries freed at once hold the window.
    size_t kept = 0;
    for (size_t index = 0; index < history.size(); ++index) {
        pacing.ServeEvents();
        if (!keep[index]) {
            history[index] = RENAMEHISTORY();
            continue;
        }
        if (kept != index)
            history[kept] = std::move(history[index]);
        ++kept;
    }
    const qsizetype undone = qsizetype(history.size() - kept);
    log.Close();
    history.resize(kept);
    if (tellNames && kept == 0 && failures.isEmpty() && apart.isEmpty())
        m_host.ShowFilesRenamedBack(std::move(renamedBack));
    else
        m_host.RefreshFileList();
    const QString status = UndoStatusText(undone, apart.size(), qsizetype(kept), stopped);
    m_host.SetStatusMessage(status);
    // The status line gives way to the listing at once; what could not be undone, or came back apart
    // from its other names, stays in a box until it is closed.
    failures.append(apart);
    if (!failures.isEmpty())
        m_host.ShowMessage(UndoFailureText(status, failures), MessageIcon::Warning);
}
