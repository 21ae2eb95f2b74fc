#include "engine/rename/rename_run.h"

#include "app/core/activity_log.h"
#include "engine/rename/run_scopes.h"
#include "platform/file_attributes.h"
#include "platform/file_times.h"
#include "platform/fileops/file_operations.h"

#include <QFile>

#include <optional>

namespace {

QString Shown(const QByteArray& path)
{
    return QFile::decodeName(path);
}

std::optional<FileTime> StoredTime(int64_t seconds)
{
    return seconds != 0 ? std::optional<FileTime>(FileTime{seconds, 0}) : std::nullopt;
}

// Puts back what the run changed at the old path; empty text on success.
QString RestoreAttributesAndTimes(const RENAMEHISTORY& entry)
{
    if (entry.timesChanged && CRenameRun::CanChangeItemTimes(entry.isFolder)) {
        const PlatformStatus times =
            writeFileTimes(entry.oldPath, std::nullopt, StoredTime(entry.accessed), StoredTime(entry.modified));
        if (!times.ok())
            return times.text;
    }
    if (entry.attributesChanged) {
        const PlatformStatus attributes = writeFileAttributes(entry.oldPath, entry.attributes);
        if (!attributes.ok())
            return attributes.text;
    }
    return {};
}

// Takes one entry back; false when it stays in the undo list, in the form a second undo can finish.
bool UndoEntry(RENAMEHISTORY& entry, CActivityLog& log)
{
    switch (entry.kind) {
    case RenameHistoryKind::Copied:
    case RenameHistoryKind::FolderExisting:
        return true;
    case RenameHistoryKind::FolderCreated:
        removeEmptyFolder(entry.newPath);  // a folder that holds anything stays
        return true;
    case RenameHistoryKind::Moved: {
        // Whatever now stands at the old path is kept: the entry fails instead.
        const PlatformStatus moved = moveItem(entry.newPath, entry.oldPath, ExistingTarget::Keep);
        if (!moved.ok()) {
            log.WriteLine(QStringLiteral("UNDO! Could not rename \"%1\" back to \"%2\": %3")
                              .arg(Shown(entry.newPath), Shown(entry.oldPath), moved.text));
            return false;
        }
        log.WriteLine(QStringLiteral("UNDO! Renamed \"%1\" back to \"%2\"").arg(Shown(entry.newPath), Shown(entry.oldPath)));
        entry.kind = RenameHistoryKind::AttributesOnly;
        entry.newPath.clear();
        break;
    }
    case RenameHistoryKind::AttributesOnly:
        break;
    }
    const QString failure = RestoreAttributesAndTimes(entry);
    if (failure.isEmpty())
        return true;
    log.WriteLine(QStringLiteral("UNDO! Attributes or timestamps of \"%1\" could not be restored: %2")
                      .arg(Shown(entry.oldPath), failure));
    return false;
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
    if (m_settings.logActivity)
        log.Open();
    // Newest first: a chain or a folder renamed before its content can only be taken back in reverse.
    RenameHistoryList& history = m_host.UndoList();
    RenameHistoryList kept;
    int undone = 0;
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
        if (UndoEntry(*entry, log))
            ++undone;
        else
            kept.push_back(std::move(*entry));
    }
    log.Close();
    history.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
    m_host.RefreshFileList();
    m_host.SetStatusMessage(kept.empty() ? QStringLiteral("上一个更改成功撤销。")
                                         : QStringLiteral("%1 个项目已撤销，%2 个项目无法撤销。").arg(undone).arg(kept.size()));
}
