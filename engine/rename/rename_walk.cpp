#include "engine/rename/rename_walk.h"

#include "app/core/activity_log.h"
#include "engine/rename/folder_times.h"
#include "engine/rename/moves_ahead.h"
#include "engine/rename/rename_run.h"
#include "engine/rename/run_pacing.h"
#include "engine/rename/stamp_times.h"
#include "engine/text/large_text.h"
#include "engine/text/path_parts.h"
#include "filelist/model/new_name_rules.h"
#include "filelist/model/shell_list_model.h"
#include "platform/file_attributes.h"
#include "platform/file_times.h"
#include "platform/fileops/file_operations.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"
#include "platform/name_bytes.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

// Whether `text` is the reading of `bytes`; most names are ASCII, which tells without decoding them.
bool IsTextOf(const QString& text, QByteArrayView bytes)
{
    const qsizetype common = std::min(text.size(), bytes.size());
    for (qsizetype at = 0; at < common; ++at) {
        const char16_t unit = text[at].unicode();
        const auto byte = uchar(bytes[at]);
        if (unit >= 0x80 || byte >= 0x80)
            return text == NameText(bytes.toByteArray());
        if (unit != byte)
            return false;
    }
    return text.size() == bytes.size();
}

// An unchanged name keeps its bytes, a "\\" that is part of them included; in a new name "\\" marks
// a sub-path.
QByteArray NativeName(const QString& newName, const QByteArray& oldName)
{
    if (IsTextOf(newName, oldName))
        return oldName;
    return NameBytes(QString(newName).replace(u'\\', u'/'));
}

// `folder` followed by NativeName(newName, oldName), made at once: a walk makes one for every item.
QByteArray NativePath(const QByteArray& folder, const QString& newName, QByteArrayView oldName)
{
    if (!IsTextOf(newName, oldName))
        return NamePath(folder, QString(newName).replace(u'\\', u'/'));
    QByteArray path;
    path.reserve(folder.size() + oldName.size());
    return path.append(folder).append(oldName);
}

}  // namespace

QString RenamingStatusText()
{
    return QStringLiteral("重命名文件和文件夹，请稍候... 按 ESC 或 ALT 取消。");
}

RenameWalk::RenameWalk(CRenameRun& run, const std::vector<PlannedRow>& planned, const QByteArray& newLocation,
                       CActivityLog& log)
    : m_run(run), m_planned(planned), m_reader(run.m_list, newLocation), m_log(log)
{
}

bool RenameWalk::ReadPair(size_t index)
{
    if (!m_reader.ReadPlan(m_planned[index], m_pair))
        return false;
    m_pair.takenDate = m_takenDates.empty() ? 0 : m_takenDates[index];
    return true;
}

RenameWalk::End RenameWalk::Run()
{
    NoteItemsBeforeTheWalk();
    RenameHistoryList& history = m_run.m_host.UndoList();
    if (history.capacity() < m_planned.size()) {
        history.reserve(m_planned.size());
        // The first large run fills a few huge pages rather than a fresh page every 64 entries; later
        // runs keep this room.
        AdviseHugePages(history.data() + history.size(), (history.capacity() - history.size()) * sizeof(RENAMEHISTORY));
    }
    RunPacing pacing(m_run.m_host, RenamingStatusText(), QStringLiteral("重命名正在等待文件夹 %1 响应..."));
    const End end = Walk(pacing);
    // Only failed changes touched these folders since the last one that worked: nothing of them
    // is left for undo to take back, so their times come back now.
    RestoreFolderTimes(std::exchange(m_folderTimes, {}));
    WritePendingTimes();
    return end;
}

// Plain renames, the bulk of a large run, go to a thread of their own a stretch ahead of the books:
// the walk takes what its renames take. Any other item waits until those before it are booked, and
// is walked here.
RenameWalk::End RenameWalk::Walk(RunPacing& pacing)
{
    const RenameSettings& settings = m_run.m_settings;
    const int count = int(m_planned.size());
    const int step = settings.reverseOrder ? -1 : 1;
    std::optional<MovesAhead> moves;
    if (MovesCanGoAhead())
        moves.emplace();
    std::deque<AheadItem> ahead;
    // A cancel key pressed before the walk (while the pairs were collected) ends it after its first item.
    size_t lead = 1;
    bool foldersMoved = false;
    bool pairRead = false;  // m_pair holds the item at `index`, which waits for those ahead
    End end = End::Finished;
    for (int index = settings.reverseOrder ? count - 1 : 0; end == End::Finished;) {
        while (end == End::Finished && !ahead.empty() && ahead.front().move < moves->Done()) {
            AheadItem item = std::move(ahead.front());
            ahead.pop_front();
            pairRead = false;  // the books use m_pair
            if (!BookAhead(*moves, item))
                end = End::CancelledInPrompt;
            else if (AfterItem(pacing, &*moves))
                end = End::CancelledByKey;
            lead = MovesAhead::kAhead;
        }
        const bool inRange = index >= 0 && index < count;
        if (end != End::Finished || (!inRange && ahead.empty()))
            break;
        if (inRange && (!pairRead || ahead.empty()) && ahead.size() < lead) {
            if (!pairRead && !ReadPair(size_t(index))) {
                pacing.ServeEvents();
                index += step;
                continue;
            }
            pairRead = true;
            if (moves && QueueAhead(*moves, size_t(index), foldersMoved, ahead)) {
                foldersMoved = false;
                pairRead = false;
                index += step;
                continue;
            }
            if (ahead.empty()) {
                if (!ProcessPair(size_t(index)))
                    end = End::CancelledInPrompt;
                else if (AfterItem(pacing, moves ? &*moves : nullptr))
                    end = End::CancelledByKey;
                lead = MovesAhead::kAhead;
                foldersMoved = true;
                pairRead = false;
                index += step;
                continue;
            }
        }
        // The books of a batch at a time: waking for each rename would cost the renames' thread.
        moves->WaitPast(std::min(ahead.front().move + MovesAhead::kBookedAtOnce, moves->Queued() - 1),
                        MovesAhead::kBookingWait);
        pacing.WaitingOn(moves->Done(), ahead.front().pair.sourceFolder);
        pacing.ServeEvents();
        if (CheckCancelKeys(pacing, &*moves))
            end = End::CancelledByKey;
    }
    if (moves)
        EndAhead(*moves, ahead, pacing);
    // After the renames made before the stop are booked: the log keeps the order of the disk.
    if (end == End::CancelledByKey)
        m_log.WriteLine(QStringLiteral("Renaming Canceled."));
    return end;
}

bool RenameWalk::AfterItem(RunPacing& pacing, MovesAhead* moves)
{
    if (m_run.m_sleepAfterItems)
        QThread::msleep(3000);
    pacing.AfterItem(m_run.m_processedCount);
    if (CheckCancelKeys(pacing, moves))
        return true;
    m_run.m_host.SetWaitCursor(true);
    return false;
}

// Attributes, times, overwriting and pauses are the walk's own business; a plain rename needs none.
bool RenameWalk::MovesCanGoAhead() const
{
    return !m_run.m_settings.overwriteTargetFiles && !m_run.m_sleepAfterItems && m_attributesBefore.empty()
           && m_timesBefore.empty() && m_takenDates.empty();
}

// A file that changes only its name in its folder goes to the thread; false for any other item.
bool RenameWalk::QueueAhead(MovesAhead& moves, size_t index, bool foldersMoved, std::deque<AheadItem>& ahead)
{
    RENAMEPAIR& pair = m_pair;
    if (pair.isFolder || pair.hasNewLocation || pair.newName.contains(u'\\'))
        return false;
    // The pair stays as read unless it goes: the walk here resolves its folders itself.
    const QByteArray folder = m_renamedFolders.Resolve(pair.sourceFolder);
    if (folder != m_renamedFolders.Resolve(pair.targetFolder))
        return false;
    QByteArray oldPath = m_run.m_list.GetItemPathIn(pair.row, folder);
    const QByteArrayView oldName = QByteArrayView(oldPath).sliced(folder.size());
    if (IsTextOf(pair.newName, oldName) || CheckNewName(pair.newName, m_run.m_settings.allowFolderCreation).invalid)
        return false;
    MovesAhead::Move& move = moves.Next();
    // The folder's time is read on the thread: the window's never waits on the disk for a plain rename.
    if (const QByteArrayView folderPath = QByteArrayView(folder).chopped(1); m_lastFolderNoted != folderPath) {
        m_lastFolderNoted = folderPath.toByteArray();
        if (m_foldersNoted.insert(m_lastFolderNoted).second)
            move.readTimeOf = m_lastFolderNoted;
    }
    move.to = NativePath(folder, pair.newName, oldName);
    move.from = std::move(oldPath);
    move.foldersMoved = foldersMoved;
    pair.sourceFolder = folder;
    pair.targetFolder = folder;
    ahead.push_back({index, moves.Queued(), std::move(pair)});
    moves.Queue();
    return true;
}

bool RenameWalk::BookAhead(MovesAhead& moves, AheadItem& item)
{
    m_pair = std::move(item.pair);
    MovesAhead::Move& move = moves.At(item.move);
    // A parent read in place of the folder may have been noted since.
    if (move.timeRead && (move.timeRead->path == move.readTimeOf || m_foldersNoted.insert(move.timeRead->path).second))
        m_folderTimes.push_back(std::move(*move.timeRead));
    MoveOrCopyResult result {move.status, RenameHistoryKind::Moved, {}};
    result.copied = move.copied;
    const QByteArray oldPath = std::move(move.from);
    QByteArray newPath = std::move(move.to);
    const bool goOn = Finish(item.index, oldPath, newPath, 0, result);
    // The thread waits at the move that failed until it has been answered.
    if (goOn && !move.status.ok())
        moves.Resume();
    return goOn;
}

// The moves under way end, and what they did is booked.
void RenameWalk::EndAhead(MovesAhead& moves, std::deque<AheadItem>& ahead, RunPacing& pacing)
{
    moves.Stop();
    while (!ahead.empty()) {
        AheadItem& item = ahead.front();
        if (item.move >= moves.Done()) {
            if (moves.Ended())
                break;
            moves.WaitPast(item.move, MovesAhead::kBookingWait);
            pacing.WaitingOn(moves.Done(), item.pair.sourceFolder);
            pacing.ServeEvents();
            continue;
        }
        // A move that failed after the stop counts as one never reached: nothing in its folder changed.
        if (moves.At(item.move).status.ok())
            BookAhead(moves, item);
        ahead.pop_front();
    }
}

void RenameWalk::WritePendingTimes()
{
    for (PendingTimes& times : m_pendingTimes) {
        // A folder renamed after it was walked over (its parent, say) is found where it is now.
        times.path = m_renamedFolders.Resolve(times.path + '/', times.renamesBefore);
        times.path.chop(1);
        const QString failure = m_run.WritePendingTimes(times);
        ReportApplyFailure(times.row, times.path, failure);
        // A row that was counted for these times alone was not processed after all.
        RenameHistoryList& history = m_run.m_host.UndoList();
        if (!failure.isEmpty() && times.historyIndex < history.size()
            && history[times.historyIndex].kind == RenameHistoryKind::AttributesOnly
            && !history[times.historyIndex].attributesChanged)
            --m_run.m_processedCount;
    }
    m_pendingTimes.clear();
    // Undo has nothing to take back from a row whose every change failed.
    RenameHistoryList& history = m_run.m_host.UndoList();
    std::erase_if(history, [](const RENAMEHISTORY& entry) {
        return entry.kind == RenameHistoryKind::AttributesOnly && !entry.attributesChanged && !entry.timesChanged;
    });
}

// A row counts as one error however many of its changes failed.
void RenameWalk::CountError(int row)
{
    if (m_failedRows.insert(row).second)
        ++m_errors;
}

bool RenameWalk::CheckCancelKeys(RunPacing& pacing, MovesAhead* moves)
{
    IRenameHost& host = m_run.m_host;
    if (!pacing.StopAsked())
        return false;
    // Nothing beyond the rename in hand is made while the box is up; that one is booked once it ends.
    if (moves)
        moves->Stop();
    if (!host.IsCloseRequested())
        host.ShowMessage(QStringLiteral("重命名取消。"), MessageIcon::None);
    return true;
}

bool RenameWalk::ProcessPair(size_t index)
{
    RENAMEPAIR& pair = m_pair;
    const RenameSettings& settings = m_run.m_settings;
    pair.sourceFolder = m_renamedFolders.Resolve(pair.sourceFolder);
    pair.targetFolder = m_renamedFolders.Resolve(pair.targetFolder);
    // The name's bytes go straight into the path; the old name is its end.
    const QByteArray oldPath = m_run.m_list.GetItemPathIn(pair.row, pair.sourceFolder);
    const QByteArrayView oldName = QByteArrayView(oldPath).sliced(pair.sourceFolder.size());
    // The attributes before matter only to an attribute change, and undo reads them only where one was
    // made: a run without one asks nothing of rows whose attributes the listing left unread. Only what
    // the item holds itself counts, not the hidden bit that its name implies.
    uint32_t attributes = 0;
    if (!m_attributesBefore.empty())
        attributes = m_attributesBefore[index] ? *m_attributesBefore[index] : m_run.m_list.GetItemAttributes(pair.row);

    // The list refuses such names already; this keeps one that slipped through off the disk. A name on
    // disk is no new name, whatever characters it holds.
    if (!IsTextOf(pair.newName, oldName) && CheckNewName(pair.newName, settings.allowFolderCreation).invalid)
        return Failed(pair, oldPath, NativePath(pair.targetFolder, pair.newName, oldName), systemErrorStatus(EINVAL));

    QByteArray newPath = NativePath(pair.targetFolder, pair.newName, oldName);
    if (oldPath == newPath) {
        ApplyOnly(index, oldPath, attributes);
        return true;
    }
    // A rename that only changes letter case never replaces anything.
    const bool replace = settings.overwriteTargetFiles && !pair.isFolder && !DifferOnlyInCase(oldPath, newPath);
    MoveOrCopyResult result = Attempt(pair, oldPath, newPath, replace);
    return Finish(index, oldPath, newPath, attributes, result);
}

// After the first attempt: a taken name tried again with a number, else the failure, or the books.
bool RenameWalk::Finish(size_t index, const QByteArray& oldPath, QByteArray& newPath, uint32_t attributes,
                        MoveOrCopyResult& result)
{
    RENAMEPAIR& pair = m_pair;
    const QByteArrayView oldName = QByteArrayView(oldPath).sliced(pair.sourceFolder.size());
    bool nameChanged = false;
    if (isNameConflict(result.status) && m_run.m_settings.preventDuplicates) {
        const QString base = GetNameWithoutExtension(pair.newName);
        const QString extension = GetExtension(pair.newName);
        for (int k = 1; k <= 99 && isNameConflict(result.status); ++k) {
            const QString candidate = base + u'_' + QString::number(k) + extension;
            newPath = NativePath(pair.targetFolder, candidate, oldName);
            // Only the planned name may be replaced; a numbered name is taken only when free.
            result = Attempt(pair, oldPath, newPath, false);
            if (result.status.ok()) {
                pair.newName = candidate;
                nameChanged = true;
            }
        }
    }
    if (!result.status.ok())
        return Failed(pair, oldPath, newPath, result.status);
    Succeeded(index, oldPath, newPath, attributes, result, nameChanged);
    return true;
}

MoveOrCopyResult RenameWalk::Attempt(const RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                                     bool replace)
{
    // Replacing an item of this run would lose it: one that a later pair still has to move (a chain
    // or a swap), one that stays at its name, or one that an earlier pair just put there.
    if (replace && m_heldItems.Holds(oldPath, newPath))
        return {systemErrorStatus(EEXIST), RenameHistoryKind::Moved, {}};
    NoteFolderTime(QByteArrayView(oldPath).first(std::max<qsizetype>(0, oldPath.lastIndexOf('/'))));
    NoteFolderTime(QByteArrayView(newPath).first(std::max<qsizetype>(0, newPath.lastIndexOf('/'))));
    return m_run.MoveOrCopyItem(oldPath, newPath, pair.hasNewLocation, pair.isFolder,
                                m_run.m_settings.allowFolderCreation, replace, &m_folders);
}

AttributesAndTimesResult RenameWalk::ApplyChanges(size_t index, const QByteArray& path, uint32_t attributes,
                                                  RENAMEHISTORY& entry)
{
    const RENAMEPAIR& pair = m_pair;
    const std::optional<FileTimes>& before = m_timesBefore.empty() ? std::nullopt : m_timesBefore[index];
    const size_t pending = m_pendingTimes.size();
    AttributesAndTimesResult result =
        m_run.ApplyAttributesAndTimes(pair.row, pair.isFolder, path, attributes, pair.takenDate, &entry,
                                      before ? &*before : nullptr, pair.isFolder ? &m_pendingTimes : nullptr);
    for (size_t added = pending; added < m_pendingTimes.size(); ++added)
        m_pendingTimes[added].renamesBefore = m_renamedFolders.Count();
    return result;
}

void RenameWalk::ApplyOnly(size_t index, const QByteArray& oldPath, uint32_t attributes)
{
    const RENAMEPAIR& pair = m_pair;
    RENAMEHISTORY& entry = m_run.AppendRenameHistory(oldPath, QByteArray(), pair.isFolder, attributes, pair.row,
                                                     RenameHistoryKind::AttributesOnly);
    const AttributesAndTimesResult applied = ApplyChanges(index, oldPath, attributes, entry);
    if (applied.applied)
        ++m_run.m_processedCount;
    ReportApplyFailure(pair.row, oldPath, applied.failure);
}

void RenameWalk::Succeeded(size_t index, const QByteArray& oldPath, const QByteArray& newPath, uint32_t attributes,
                           MoveOrCopyResult& result, bool nameChanged)
{
    RENAMEPAIR& pair = m_pair;
    CShellListModel& list = m_run.m_list;
    RENAMEHISTORY& entry =
        m_run.AppendRenameHistory(oldPath, newPath, pair.isFolder, attributes, pair.row, result.kind);
    if (!result.createdFolders.empty())
        entry.Details().createdFolders = std::move(result.createdFolders);
    if (!m_folderTimes.empty())
        entry.Details().folderTimes = std::exchange(m_folderTimes, {});
    if (result.copied.links > 0)
        entry.Details().copied = result.copied;
    if (m_run.m_settings.overwriteTargetFiles) {
        if (result.kind == RenameHistoryKind::Moved)
            m_heldItems.Moved(oldPath, newPath, pair.isFolder);
        else
            m_heldItems.Note(newPath);
    }
    if (m_log.IsOpen())
        m_log.WriteLine(QStringLiteral("Renamed \"%1\" to \"%2\"").arg(NameText(oldPath), NameText(newPath)));
    // A folder found at the new location is not the row's item: it keeps what it holds.
    const AttributesAndTimesResult applied = result.kind == RenameHistoryKind::FolderExisting
                                                 ? AttributesAndTimesResult {}
                                                 : ApplyChanges(index, newPath, attributes, entry);
    ++m_run.m_processedCount;
    ++m_renamed;
    if (!pair.hasNewLocation) {
        const QByteArrayView newName = QByteArrayView(newPath).sliced(pair.targetFolder.size());
        if (newName.contains('/')) {
            const QByteArray listed = ListedName(pair.targetFolder, newName.toByteArray());
            list.SetItemName(pair.row, listed == newName ? pair.newName : NameText(listed).replace(u'/', u'\\'),
                             listed);
        } else {
            // Bytes that the text encodes to need no copy of their own in the row.
            list.SetItemName(pair.row, pair.newName,
                             IsTextOf(pair.newName, newName) ? QByteArray() : newName.toByteArray());
        }
        list.SetItemStatus(pair.row, ItemStatusDone, DoneStatusText());
        if (nameChanged)
            list.SetItemNewName(pair.row, pair.newName);
    }
    ReportApplyFailure(pair.row, newPath, applied.failure);
    if (pair.isFolder) {
        m_folderRenamed = true;
        if (result.kind == RenameHistoryKind::Moved) {
            m_renamedFolders.Add(oldPath, newPath);
            // A noted path may now name another folder; one noted twice is restored by the older
            // entry last.
            m_foldersNoted.clear();
            m_lastFolderNoted.clear();
        }
    }
}

// A new name holding folders as their folders list them: where names are found without regard to
// letter case, "sub/x" went into an existing "SUB", and "SUB/x" is the path the row must show.
QByteArray RenameWalk::ListedName(const QByteArray& folder, const QByteArray& name)
{
    const qsizetype last = name.lastIndexOf('/');
    struct stat info { };
    if (last < 0 || ::stat(folder.constData(), &info) != 0)
        return name;
    // Asked once a file system: finding how a folder is listed means reading its parent.
    const auto [known, added] = m_foldsCaseByDevice.try_emplace(uint64_t(info.st_dev), false);
    if (added)
        known->second = foldsLetterCase(folder + name);
    if (!known->second)
        return name;
    QByteArray listed = folder;
    for (const QByteArray& part : name.left(last).split('/'))
        listed = listedPath(listed + part) + '/';
    return listed.mid(folder.size()) + name.mid(last + 1);
}

bool RenameWalk::Failed(const RENAMEPAIR& pair, const QByteArray& oldPath, const QByteArray& newPath,
                        const PlatformStatus& status)
{
    CountError(pair.row);
    QString message = QStringLiteral("Item '") + NameText(oldPath) + QStringLiteral("' could not be renamed.");
    if (isNameConflict(status))
        message +=
            QStringLiteral("\nTarget item '") + NameText(newPath)
            + QStringLiteral("' already exists. To prevent duplicate names, enable the option 'Prevent Duplicates'.");
    else
        message += QStringLiteral("\nError: ") + status.text;
    message += QStringLiteral("\n\nIgnore this error and continue processing?");
    m_log.WriteLine(message);
    m_run.m_list.SetItemStatus(pair.row, ItemStatusFailed, QStringLiteral("错误 ") + status.text);
    if (m_ignoreAll)
        return true;
    RunPacing::ShowCount(m_run.m_host, m_run.m_processedCount);
    switch (m_run.m_host.AskErrorPrompt(message)) {
    case ErrorPromptAnswer::Cancel:
        m_log.WriteLine(QStringLiteral("Renaming Canceled."));
        return false;
    case ErrorPromptAnswer::IgnoreAll:
        m_ignoreAll = true;
        break;
    case ErrorPromptAnswer::Ignore:
        break;
    }
    return true;
}

void RenameWalk::ReportApplyFailure(int row, const QByteArray& path, const QString& failure)
{
    if (failure.isEmpty())
        return;
    CountError(row);
    m_log.WriteLine(QStringLiteral("Attributes or timestamps of '") + NameText(path)
                    + QStringLiteral("' could not be changed.\nError: ") + failure);
    m_run.m_list.SetItemStatus(row, ItemStatusFailed, QStringLiteral("错误 ") + failure);
}

void RenameWalk::NoteItemsBeforeTheWalk()
{
    const RenameSettings& settings = m_run.m_settings;
    const bool times = settings.applyTimestamps && AnyStampSetting(settings);
    const bool attributes = settings.applyAttributes && settings.attributeChanges != 0;
    // Only the "date taken" stamp reads it, and finding it may read the file's properties, which
    // a folder renamed earlier in the walk would have moved away.
    const bool takenDates =
        settings.applyTimestamps
        && (settings.created.mode == 3 || settings.modified.mode == 3 || settings.accessed.mode == 3);
    if (times)
        m_timesBefore.resize(m_planned.size());
    if (attributes)
        m_attributesBefore.resize(m_planned.size());
    if (takenDates)
        m_takenDates.resize(m_planned.size());
    if (!times && !attributes && !takenDates && !settings.overwriteTargetFiles)
        return;
    RenamePairReader reader(m_reader);
    RENAMEPAIR pair;
    for (size_t index = 0; index < m_planned.size(); ++index) {
        if (!reader.Read(m_planned[index], pair))
            continue;
        const QByteArray path = pair.sourceFolder + pair.oldName;
        if (settings.overwriteTargetFiles) {
            m_heldItems.Note(path);
            m_heldItems.NoteTarget(pair.targetFolder + NativeName(pair.newName, pair.oldName));
        }
        if (takenDates)
            m_takenDates[index] = m_run.m_list.GetItemOriginalDate(pair.row);
        // Before any change: renames inside a folder move the folder's own times.
        if (FileTimes before; times && readFileTimes(path, before, LinkHandling::NoFollow).ok())
            m_timesBefore[index] = before;
        if (uint32_t before = 0; attributes && readOwnFileAttributes(path, before).ok())
            m_attributesBefore[index] = before;
    }
}

// The nearest folder that exists: folders made on the way are removed by undo, which then puts back
// the time of the one they were made in.
void RenameWalk::NoteFolderTime(QByteArrayView folderView)
{
    if (!m_lastFolderNoted.isNull() && m_lastFolderNoted == folderView)
        return;
    QByteArray folder = folderView.toByteArray();
    if (m_foldersNoted.contains(folder)) {
        m_lastFolderNoted = folder;
        return;
    }
    std::optional<FolderModifiedTime> time = ReadNearestFolderTime(std::move(folder));
    if (!time || !m_foldersNoted.insert(time->path).second)
        return;
    if (time->path == folderView)
        m_lastFolderNoted = time->path;
    m_folderTimes.push_back(std::move(*time));
}
