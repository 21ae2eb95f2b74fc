#include "engine/rename/rename_run.h"

#include "app/core/activity_log.h"
#include "engine/rename/renamed_folders.h"
#include "engine/rename/run_scopes.h"
#include "platform/file_attributes.h"
#include "platform/file_times.h"
#include "platform/fileops/file_operations.h"
#include "platform/name_bytes.h"

#include <optional>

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
        const PlatformStatus times =
            writeFileTimes(entry.oldPath, std::nullopt, StoredTime(entry.accessed, entry.accessedNanoseconds),
                           StoredTime(entry.modified, entry.modifiedNanoseconds), LinkHandling::NoFollow);
        if (!times.ok())
            return times.text;
    }
    return {};
}

// Folders the run made for an entry go once empty, innermost first; one that holds anything stays.
void RemoveCreatedFolders(const RENAMEHISTORY& entry)
{
    for (auto folder = entry.createdFolders.rbegin(); folder != entry.createdFolders.rend(); ++folder)
        removeEmptyFolder(*folder);
}

// Takes back one entry's name change; false when it stays in the undo list, in the form a second
// undo can finish.
bool UndoName(RENAMEHISTORY& entry, CActivityLog& log)
{
    switch (entry.kind) {
    case RenameHistoryKind::Copied:
    case RenameHistoryKind::FolderExisting:
        RemoveCreatedFolders(entry);
        return true;
    case RenameHistoryKind::FolderCreated:
        removeEmptyFolder(entry.newPath);  // a folder that holds anything stays
        RemoveCreatedFolders(entry);
        return true;
    case RenameHistoryKind::Moved: {
        // Whatever now stands at the old path is kept: the entry fails instead.
        const PlatformStatus moved = moveItem(entry.newPath, entry.oldPath, ExistingTarget::Keep);
        if (!moved.ok()) {
            log.WriteLine(QStringLiteral("UNDO! Could not rename \"%1\" back to \"%2\": %3")
                              .arg(NameText(entry.newPath), NameText(entry.oldPath), moved.text));
            return false;
        }
        log.WriteLine(QStringLiteral("UNDO! Renamed \"%1\" back to \"%2\"")
                          .arg(NameText(entry.newPath), NameText(entry.oldPath)));
        RemoveCreatedFolders(entry);
        entry.kind = RenameHistoryKind::AttributesOnly;
        entry.newPath.clear();
        entry.createdFolders.clear();
        return true;
    }
    case RenameHistoryKind::AttributesOnly:
        return true;
    }
    return true;
}

// Copies and created folders keep nothing of the run at the old path to restore.
bool RestoresAtOldPath(const RENAMEHISTORY& entry)
{
    return entry.kind == RenameHistoryKind::AttributesOnly;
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
    CActivityLog log;
    if (m_settings.logActivity && !log.Open())
        m_host.ShowMessage(log.ErrorText(), MessageIcon::Error);
    // Newest first: a chain or a folder renamed before its content can only be taken back in reverse.
    // Names come back before any time: every change inside a folder moves the folder's own times.
    // An entry's old path holds for the moment its name came back; the older folder renames taken
    // back after it may have moved it since.
    RenameHistoryList& history = m_host.UndoList();
    std::vector<bool> keep(history.size(), false);
    std::vector<int> foldersBefore(history.size(), 0);
    RenamedFolders foldersBack;
    for (size_t index = history.size(); index-- > 0;) {
        RENAMEHISTORY& entry = history[index];
        const bool folderMoved = entry.isFolder && entry.kind == RenameHistoryKind::Moved;
        const QByteArray movedFrom = entry.newPath;
        keep[index] = !UndoName(entry, log);
        if (folderMoved && !keep[index])
            foldersBack.Add(movedFrom, entry.oldPath);
        foldersBefore[index] = foldersBack.Count();
    }
    for (size_t index = history.size(); index-- > 0;) {
        RENAMEHISTORY& entry = history[index];
        if (keep[index] || !RestoresAtOldPath(entry))
            continue;
        const QByteArray folder = entry.oldPath.left(entry.oldPath.lastIndexOf('/') + 1);
        entry.oldPath = foldersBack.Resolve(folder, foldersBefore[index]) + entry.oldPath.mid(folder.size());
        if (const QString failure = RestoreAttributesAndTimes(entry); !failure.isEmpty()) {
            log.WriteLine(QStringLiteral("UNDO! Attributes or timestamps of \"%1\" could not be restored: %2")
                              .arg(NameText(entry.oldPath), failure));
            keep[index] = true;
        }
    }
    RenameHistoryList kept;
    for (size_t index = 0; index < history.size(); ++index) {
        if (keep[index])
            kept.push_back(std::move(history[index]));
    }
    const int undone = int(history.size() - kept.size());
    log.Close();
    history = std::move(kept);
    m_host.RefreshFileList();
    m_host.SetStatusMessage(
        history.empty() ? QStringLiteral("上一个更改成功撤销。")
                        : QStringLiteral("%1 个项目已撤销，%2 个项目无法撤销。").arg(undone).arg(history.size()));
}
