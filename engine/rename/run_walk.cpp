/*
 * Runs a planned rename walk on the UI thread and reports its outcome. RunWalk sets the status,
 * opens the activity log when the settings ask for it, and shows progress while a RenameWalk does
 * the items. It then closes progress and the log, releases the rows lock, and sets a summary. Last
 * come the optional confirmation box, the kept autonumber, a refresh hint after folder renames,
 * and an undo when the walk was cancelled in a prompt.
 */
#include "engine/rename/rename_run.h"

#include "app/core/activity_log.h"
#include "engine/rename/rename_walk.h"

#include <mutex>

namespace {

QString SummaryText(int64_t processed, int64_t renamed, int64_t errors)
{
    // Example: with 10 processed and 7 renamed, the text says 10 processed, 7 renamed and 3
    // needing no change; with 10 of 10 renamed, it is the one-line success.
    QString text = renamed == processed ? QStringLiteral("%1 个项目成功处理。").arg(renamed)
                                        : QStringLiteral("%1 个项目已处理, %2 个项目已重命名。 %3 个项目无需更改名称。")
                                              .arg(processed)
                                              .arg(renamed)
                                              .arg(processed - renamed);
    if (errors > 0)
        text += QStringLiteral("\n\n%1 个错误。").arg(errors);
    return text;
}

}  // namespace

void CRenameRun::RunWalk(const std::vector<PlannedRow>& planned, const QByteArray& newLocation, bool manual,
                         bool creatingFolders, std::unique_lock<std::mutex> rowsLock)
{
    m_host.SetStatusMessage(RenamingStatusText());
    CActivityLog log;
    if (m_settings.logActivity && !log.Open())
        m_host.ShowMessage(log.ErrorText(), MessageIcon::Error);
    m_host.StartProgress();

    RenameWalk walk(*this, planned, newLocation, log);
    const RenameWalk::End end = walk.Run();

    m_host.CloseProgress();
    log.Close();
    // Released before the summary and its boxes, so no box waits with the rows still held.
    rowsLock.unlock();

    const QString summary = SummaryText(m_processedCount, walk.RenamedCount(), walk.ErrorCount());
    m_host.SetStatusMessage(summary);
    // Closing the window ends the walk like a cancel, and nothing more is asked before it closes.
    const bool closing = m_host.IsCloseRequested();
    if (m_settings.displayConfirmationMessage && !manual && !closing) {
        bool showAgain = true;
        m_host.ShowRenameComplete(summary, showAgain);
        // The answer holds for this run's settings and is stored by the host for later ones.
        m_settings.displayConfirmationMessage = showAgain;
        m_host.StoreDisplayConfirmationMessage(showAgain);
    }
    if (m_settings.retainAutonumber)  // as the last preview left it, which may be the run's own
        m_host.RetainNextNumber(m_host.GetRenameSettings().nextNumber);
    if (((walk.FolderRenamed() && m_settings.subfoldersListed) || creatingFolders) && !closing)
        m_host.ShowMessage(
            QStringLiteral("某些文件夹已重命名：如果要刷新文件夹树和文件列表以反映这些更改，请使用 CTRL + F5。"),
            MessageIcon::None);
    // Only a cancel given in a prompt takes the run back, and only when there is something to
    // undo; UndoNow still asks first.
    if (end == RenameWalk::End::CancelledInPrompt && !m_host.UndoList().empty())
        UndoNow();
}
