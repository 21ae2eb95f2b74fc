#include "preview_runner.h"

#include "preview_dates.h"
#include "preview_host.h"
#include "preview_numbering.h"
#include "recompute_request.h"

#include "engine/new_name_job.h"
#include "engine/new_name_pipeline.h"
#include "engine/rename/key_state.h"
#include "engine/rename_criteria.h"
#include "engine/text/attributes.h"
#include "filelist/model/list_column.h"
#include "filelist/model/list_mutex.h"
#include "filelist/model/shell_list_model.h"
#include "platform/file_attributes.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <mutex>

namespace {

// How often a request that found the list busy looks again.
constexpr int kBusyRetryMilliseconds = 50;

PlannedTimes PlanTimes(CShellListModel& list, int row, const RenameCriteria& criteria)
{
    const qint64 created = list.GetItemCreated(row);
    const qint64 modified = list.GetItemModified(row);
    const qint64 accessed = list.GetItemAccessed(row);
    const auto plan = [&](qint64 own, const RenameCriteria::TimestampChange& change, qint64 other) {
        if (change.mode == RenameCriteria::TimestampChange::NoChange)
            return qint64(0);
        return ChooseNewTimestamp(own, change.mode, change.fixedTime, other, change.delta, change.negative,
                                  list.GetItemOriginalDate(row));
    };
    return {plan(created, criteria.created, modified), plan(modified, criteria.modified, created),
            plan(accessed, criteria.accessed, created)};
}

}  // namespace

int CPreviewRunner::OnRecomputeNames(quintptr, qintptr)
{
    RefreshPreview();
    return 1;
}

void CPreviewRunner::OnDebugNewName()
{
    const int row = m_host.List().GetNextSelectedRow(-1);
    if (row < 0)
        return;
    m_state.debugRow = row;
    PostRecomputeNames(m_host.EventTarget());
}

void CPreviewRunner::RefreshPreview()
{
    // A run started from a prompt's event loop inside a run: the outer run owns the list. The request
    // is kept and made again once that run ends.
    if (m_running) {
        m_pending = true;
        return;
    }
    std::unique_lock lock(g_listMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        RetryWhenFree();
        return;
    }
    if (m_host.IsListingInProgress())
        return;
    m_pending = false;  // this run serves whatever was asked before it
    {
        const QScopedValueRollback<bool> running(m_running, true);
        RunLocked();
    }
    lock.unlock();
    if (m_pending) {
        m_pending = false;
        PostRecomputeNames(m_host.EventTarget());
    }
}

void CPreviewRunner::RetryWhenFree()
{
    // A list command holds the rows; asking again shortly keeps the request without waiting for it.
    m_pending = true;
    if (m_retryScheduled || !m_host.EventTarget())
        return;
    m_retryScheduled = true;
    QTimer::singleShot(kBusyRetryMilliseconds, m_host.EventTarget(), [this] {
        m_retryScheduled = false;
        if (!m_pending)
            return;
        m_pending = false;
        PostRecomputeNames(m_host.EventTarget());
    });
}

void CPreviewRunner::ShowColumns(const RenameCriteria& criteria)
{
    if (IsCriteriaGroupActive(criteria, kGroupAutoDate) || criteria.special.applyTimestamps) {
        for (int column : {ColCreated, ColModified, ColAccessed, ColTimeTaken, ColItemDate})
            m_host.ShowColumn(column, true);
    }
    if (criteria.special.applyAttributes)
        m_host.ShowColumn(ColAttributes, true);
    m_host.ShowColumn(ColSubfolder, m_host.IsSubfolderListingOn());
    if (IsCriteriaGroupActive(criteria, kGroupNewLocation))
        m_host.ShowColumn(ColLocation, true);
}

void CPreviewRunner::RunLocked()
{
    const RenameCriteria& criteria = m_host.SaveCriteria();
    QObject* const window = m_host.EventTarget();
    RemoveQueuedRecomputeNames(window);
    ShowColumns(criteria);
    const PreviewNumbering numbering = PreviewNumbering::FromCriteria(criteria);
    CShellListModel& list = m_host.List();
    if (list.GetSelectedCount() == 0)
        return;

    m_host.SetStatusMessage(QStringLiteral("选择项目...按 ESC 取消。"));
    IKeyState& keys = m_host.KeyState();
    bool regexInvalid = false;
    qint64 number = numbering.restartValue;
    {
        const KeyReleaseGuard escapeReleased = KeyReleaseGuard::ForEscape(keys);
        const int autoDateSource = criteria.autoDate.source;

        NewNameJob job;
        m_host.SetJobOptions(job);
        job.skipScripts = false;
        job.scriptErrorFlag = false;
        job.debugRow = m_state.debugRow;
        PrepareNewNameJob(criteria, job);
        m_host.SetWaitCursor(true);
        m_state.anySelectedAffected = false;
        m_state.affectedCount = 0;

        QString previousName;
        QString previousSubfolder;
        for (int row = list.GetNextSelectedRow(-1); row >= 0; row = list.GetNextSelectedRow(row)) {
            ++job.counter;
            job.row = row;
            job.numberText = numbering.Format(number);
            const PlannedTimes planned = PlanTimes(list, row, criteria);
            const AutoDateValue autoDate = ReadAutoDateSource(list, row, autoDateSource, planned);
            job.autoDateValue = autoDate.seconds;
            job.itemDate = autoDate.itemDate;
            job.name = list.GetItemName(row);
            job.folder = list.GetItemFolderPath(row);
            job.isFolder = list.IsItemFolder(row) ? FileAttribute::Directory : 0;
            job.subfolder = list.GetItemSubfolder(row);

            QString location;
            QString newName = ComputeNewName(criteria, job, location);
            if (numbering.IsRestartDue(previousName, newName, previousSubfolder, job.subfolder)) {
                number = numbering.restartValue;
                job.numberText = numbering.Format(number);
                location.clear();
                newName = ComputeNewName(criteria, job, location);
            }
            previousSubfolder = job.subfolder;
            previousName = newName;

            list.SetItemNewName(row, newName);
            list.SetItemNewAttributes(row, CombineAttributeChanges(list.GetItemAttributes(row),
                                                                   criteria.special.applyAttributes
                                                                       ? criteria.attributeChanges
                                                                       : 0));
            const bool stamp = criteria.special.applyTimestamps;
            list.SetItemNewCreated(row, stamp ? planned.created : 0);
            list.SetItemNewModified(row, stamp ? planned.modified : 0);
            list.SetItemNewAccessed(row, stamp ? planned.accessed : 0);
            list.SetItemNewLocation(row, location.isEmpty() ? criteria.newLocation.folder : location);
            if (list.IsItemChanged(row)) {
                m_state.anySelectedAffected = true;
                ++m_state.affectedCount;
            }
            number += numbering.increment;

            if (keys.TakeKeyPress(CancelKey::Escape) || keys.IsKeyDown(CancelKey::Escape)) {
                m_host.ShowExclamation(QStringLiteral("选择已取消。"));
                list.SelectAllRows(false);
                break;
            }
        }
        regexInvalid = job.regexInvalid;
        m_state.skipScripts = job.skipScripts;
        m_state.scriptError = job.scriptErrorFlag;
        m_state.debugRow = job.debugRow;
        m_host.SetWaitCursor(false);
    }
    RemoveQueuedRecomputeNames(window);
    m_state.nextNumber = number;
    m_host.UpdateItemCounts();
    m_host.SetStatusMessage(regexInvalid ? QStringLiteral("Regular Expression RegEx(1) is invalid") : QString());
}
