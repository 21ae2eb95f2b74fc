#include "preview_runner.h"

#include "preview_dates.h"
#include "preview_facts_read.h"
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
#include "filelist/model/row_disposal.h"
#include "filelist/model/shell_list_model.h"
#include "metadata/digest/hash_cache.h"
#include "platform/file_attributes.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopedValueRollback>

#include <mutex>
#include <optional>
#include <utility>

namespace {

// How often a request that found the list busy looks again.
constexpr int kBusyRetryMilliseconds = 50;
// How long one step of a run may keep events waiting.
constexpr int kStepMilliseconds = 8;
// How often the list hears of the rows a run in steps changed: each time costs the view a repaint.
constexpr qint64 kRowUpdateIntervalMs = 100;
// How often a run waiting on digests read aside looks again.
constexpr int kDigestPollMilliseconds = 30;
// The files of the rows after the one a run waits on, asked together, so that the reads follow one another.
constexpr int kDigestReadAhead = 32;
// How often a run waiting on the rows' facts read aside looks again.
constexpr int kFactsPollMilliseconds = 5;
// Fewer selected rows read their facts themselves, each as the run reaches it.
constexpr int kFewestRowsReadAside = 256;

const QString kSelectingText = QStringLiteral("选择项目...按 ESC 取消。");

bool AsksDigests(const QString& text)
{
    return text.contains(QLatin1String("hash:"), Qt::CaseInsensitive);
}

// Whether the criteria name a digest: the rows' digests are then read aside before their names are computed.
bool CriteriaAskDigests(const RenameCriteria& criteria)
{
    const RenameCriteria::Add& add = criteria.add;
    return (IsCriteriaGroupActive(criteria, kGroupAdd)
            && (AsksDigests(add.prefix) || AsksDigests(add.insert) || AsksDigests(add.suffix)))
           || (IsScriptStageOn(criteria) && AsksDigests(criteria.scriptText));
}

// The busy state while a run waits on digests: the wait cursor, and a status line that says so.
class DigestWaitScope {
public:
    explicit DigestWaitScope(IPreviewHost& host) : m_host(host)
    {
        m_host.SetWaitCursor(true);
        m_host.SetStatusMessage(QStringLiteral("正在计算摘要...按 ESC 取消。"));
    }
    ~DigestWaitScope()
    {
        m_host.SetWaitCursor(false);
        m_host.SetStatusMessage(kSelectingText);
    }
    DigestWaitScope(const DigestWaitScope&) = delete;
    DigestWaitScope& operator=(const DigestWaitScope&) = delete;

private:
    IPreviewHost& m_host;
};

// Whether the run reads the rows' size, times or attributes, which a listing may have left unread.
bool ReadsRowFacts(const RenameCriteria& criteria)
{
    using Change = RenameCriteria::TimestampChange;
    const bool plansTimes = criteria.created.mode != Change::NoChange || criteria.modified.mode != Change::NoChange
                            || criteria.accessed.mode != Change::NoChange;
    // Sources 0, 2 and 4 are the row's own created, modified and accessed times.
    const int source = criteria.autoDate.source;
    const bool datesFromTimes = (IsCriteriaGroupActive(criteria, kGroupAutoDate) || IsScriptStageOn(criteria))
                                && (source == 0 || source == 2 || source == 4);
    const bool attributes = criteria.special.applyAttributes && criteria.attributeChanges != 0;
    return plansTimes || datesFromTimes || attributes;
}

PlannedTimes PlanTimes(CShellListModel& list, int row, const RenameCriteria& criteria)
{
    // A list may not have read a row's times yet; a run that changes none leaves them unread.
    using Change = RenameCriteria::TimestampChange;
    if (criteria.created.mode == Change::NoChange && criteria.modified.mode == Change::NoChange
        && criteria.accessed.mode == Change::NoChange)
        return {};
    const qint64 created = list.GetItemCreated(row);
    const qint64 modified = list.GetItemModified(row);
    const qint64 accessed = list.GetItemAccessed(row);
    const bool timesUnknown = list.AreItemFactsUnknown(row);
    const auto plan = [&](qint64 own, const RenameCriteria::TimestampChange& change, qint64 other) {
        if (change.mode == RenameCriteria::TimestampChange::NoChange)
            return qint64(0);
        // Another time or a shift of the own one would start from 1970.
        if (timesUnknown && (change.mode == Change::OtherTime || change.mode == Change::ShiftOwnTime))
            return qint64(0);
        return ChooseNewTimestamp(own, change.mode, change.fixedTime, other, change.delta, change.negative,
                                  list.GetItemOriginalDate(row));
    };
    return {plan(created, criteria.created, modified), plan(modified, criteria.modified, created),
            plan(accessed, criteria.accessed, created)};
}

}  // namespace

// One run from its start to its last row. The criteria are a copy: the panels may change while the run
// waits between steps, and such a change starts a new run anyway.
struct CPreviewRunner::Run {
    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // The window may have let go of the pairs while this run held them: freed here, they would hold its thread.
    ~Run()
    {
        if (!criteria.renamePairs.newNames.isEmpty())
            DisposeAside(std::move(criteria.renamePairs));
    }

    RenameCriteria criteria;
    PreviewNumbering numbering;
    std::optional<KeyReleaseGuard> escapeReleased;  // after the job, as the job goes first
    NewNameJob job;
    PlannedTimes planned;
    qint64 number = 0;
    QString previousName;
    QString previousSubfolder;
    int lastRow = -1;  // the last row processed in order
    bool visibleFirst = false;  // the rows in view may go first: no row's result depends on an earlier one
    bool anySelectedAffected = false;
    qint64 affectedCount = 0;
    bool abandoned = false;  // dropped while a step was under way
    bool autoDateUnknown = false;  // the row just computed has no date for its Auto Date
    bool readsDigests = false;  // each row's digests are read aside before its name is computed
    bool digestMissed = false;  // a row asked for a digest that was not read aside
    std::optional<DigestWaitScope> digestWait;  // while the run waits on a row's digests
    std::unique_ptr<PreviewFactsRead> factsRead;  // until the rows in order have their facts
    bool factsWait = false;  // the facts read aside are not all in
    // The rows' changes since the list last heard of them; the rows in view are told at once.
    std::optional<CellUpdateBatch> rowUpdates;
    QElapsedTimer sinceRowUpdate;
    QString statusAtEnd;
};

CPreviewRunner::CPreviewRunner(IPreviewHost& host) : m_host(host)
{
    m_stepTimer.setSingleShot(true);
    QObject::connect(&m_stepTimer, &QTimer::timeout, [this] { Step(QDeadlineTimer(kStepMilliseconds)); });
}

CPreviewRunner::~CPreviewRunner() = default;

int CPreviewRunner::OnRecomputeNames(quintptr, qintptr)
{
    // A request from a prompt's event loop inside a step: the step owns the rows; ask again after it.
    if (m_running) {
        m_pending = true;
        return 1;
    }
    AbandonRun();
    if (StartRun())
        Step(QDeadlineTimer(kStepMilliseconds));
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
    if (m_running) {
        m_pending = true;
        return;
    }
    AbandonRun();
    if (StartRun())
        Step(QDeadlineTimer(QDeadlineTimer::Forever));
}

void CPreviewRunner::RequestRun(const QString& statusAtEnd)
{
    m_statusAtNextEnd = statusAtEnd;
    PostRecomputeNames(m_host.EventTarget());
}

void CPreviewRunner::FinishRun()
{
    if (m_run && !m_running)
        Step(QDeadlineTimer(QDeadlineTimer::Forever));
}

void CPreviewRunner::AbandonRun()
{
    if (!m_run)
        return;
    if (m_running) {
        m_run->abandoned = true;  // the step under way drops it once the current row is done
        return;
    }
    m_stepTimer.stop();
    m_run.reset();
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

void CPreviewRunner::WatchListChanges()
{
    if (m_watchingList || !m_host.EventTarget())
        return;
    m_watchingList = true;
    // Rows that come, go or move under a run in steps leave its row index meaningless: it starts over.
    CShellListModel& list = m_host.List();
    const auto restart = [this] {
        if (!m_run)
            return;
        AbandonRun();
        PostRecomputeNames(m_host.EventTarget());
    };
    QObject* const target = m_host.EventTarget();
    QObject::connect(&list, &QAbstractItemModel::modelAboutToBeReset, target, restart);
    QObject::connect(&list, &QAbstractItemModel::layoutAboutToBeChanged, target, restart);
    QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved, target, restart);
    QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeInserted, target, restart);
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

bool CPreviewRunner::StartRun()
{
    std::unique_lock lock(g_listMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        RetryWhenFree();
        return false;
    }
    if (m_host.IsListingInProgress())
        return false;
    m_pending = false;  // this run serves whatever was asked before it
    // A run that does not get far enough to end leaves the status line as it is, with the text already there.
    QString statusAtEnd = std::exchange(m_statusAtNextEnd, QString());
    WatchListChanges();
    // Pulling the criteria and waiting for Escape's release may serve events; a request among them
    // waits for this run.
    const QScopedValueRollback<bool> running(m_running, true);
    auto run = std::make_unique<Run>();
    run->criteria = m_host.SaveCriteria();
    RemoveQueuedRecomputeNames(m_host.EventTarget());
    ShowColumns(run->criteria);
    run->numbering = PreviewNumbering::FromCriteria(run->criteria);
    if (m_host.List().GetSelectedCount() == 0)
        return false;

    m_host.SetStatusMessage(kSelectingText);
    run->escapeReleased.emplace(m_host.KeyState(), CancelKey::Escape);
    run->number = run->numbering.restartValue;
    NewNameJob& job = run->job;
    m_host.SetJobOptions(job);
    job.skipScripts = false;
    job.scriptErrorFlag = false;
    job.debugRow = m_state.debugRow;
    PrepareNewNameJob(run->criteria, job);
    run->readsDigests = CriteriaAskDigests(run->criteria)
                        || (IsScriptStageOn(run->criteria) && run->criteria.scriptText == m_scriptAskingDigests);
    if (run->readsDigests)
        m_host.List().DigestReads().Forget();  // a new run asks again for what an earlier Escape gave up
    if (ReadsRowFacts(run->criteria) && m_host.List().GetSelectedCount() >= kFewestRowsReadAside)
        run->factsRead = std::make_unique<PreviewFactsRead>(m_factsReader);
    run->visibleFirst = !job.script && job.debugRow < 0 && run->numbering.breakLength <= 0
                        && !run->numbering.restartPerFolder && !run->readsDigests;
    run->rowUpdates.emplace(m_host.List());
    run->statusAtEnd = std::move(statusAtEnd);
    m_run = std::move(run);
    if (PlansNothing(*m_run)) {
        // Every row would keep its name and plan nothing, which the rows already say: a listing of a
        // million rows computes no names.
        m_run->number += m_host.List().GetSelectedCount() * m_run->numbering.increment;
        EndRun();
        return false;
    }
    return true;
}

bool CPreviewRunner::PlansNothing(const Run& run) const
{
    return !IsAnyCriterionActive(run.criteria) && run.job.debugRow < 0 && !run.job.regexInvalid
           && !m_host.List().MayRowsCarryChanges();
}

void CPreviewRunner::Step(const QDeadlineTimer& deadline)
{
    if (!m_run)
        return;
    std::unique_lock lock(g_listMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        m_stepTimer.start(kBusyRetryMilliseconds);
        return;
    }
    if (m_host.IsListingInProgress()) {
        m_run.reset();  // the listing asks for a run when it ends
        return;
    }
    bool done = false;
    bool startOver = false;
    {
        const QScopedValueRollback<bool> running(m_running, true);
        done = RunRows(*m_run, deadline);
    }
    if (m_run->abandoned) {
        m_run.reset();
    } else if (m_run->digestMissed) {
        // The script named a digest in a way the criteria do not show: the run starts over, this time with
        // every row's digests read aside first.
        m_scriptAskingDigests = m_run->criteria.scriptText;
        m_run.reset();
        startOver = true;
    } else if (done) {
        EndRun();
    } else {
        Run& run = *m_run;
        if (!run.sinceRowUpdate.isValid() || run.sinceRowUpdate.elapsed() >= kRowUpdateIntervalMs) {
            run.rowUpdates.reset();
            run.rowUpdates.emplace(m_host.List());
            run.sinceRowUpdate.start();
        }
        m_stepTimer.start(run.digestWait ? kDigestPollMilliseconds : run.factsWait ? kFactsPollMilliseconds : 0);
    }
    lock.unlock();
    if (startOver && deadline.isForever()) {
        if (StartRun())
            Step(deadline);
        return;
    }
    if (startOver)
        m_pending = true;
    if (m_pending) {
        m_pending = false;
        PostRecomputeNames(m_host.EventTarget());
    }
}

std::optional<bool> CPreviewRunner::StopAt(Wait wait)
{
    switch (wait) {
    case Wait::Ready:
        return std::nullopt;
    case Wait::Waiting:
        return false;
    case Wait::Cancelled:
        CancelSelection();
        return true;
    }
    return std::nullopt;
}

bool CPreviewRunner::RunRows(Run& run, const QDeadlineTimer& deadline)
{
    CShellListModel& list = m_host.List();
    if (run.visibleFirst) {
        run.visibleFirst = false;
        PreviewVisibleRows(run);
    }
    if (const std::optional<bool> stop = StopAt(AwaitRowFacts(run, deadline)))
        return *stop;
    for (int row = list.GetNextSelectedRow(run.lastRow); row >= 0; row = list.GetNextSelectedRow(row)) {
        if (const std::optional<bool> stop = StopAt(run.readsDigests ? AwaitDigests(run, row, deadline) : Wait::Ready))
            return *stop;
        ProcessRow(run, row);
        run.lastRow = row;
        if (run.abandoned || run.digestMissed)
            return false;
        if (IsEscapePressed()) {
            CancelSelection();
            return true;
        }
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

void CPreviewRunner::CancelSelection()
{
    m_host.ShowExclamation(QStringLiteral("选择已取消。"));
    m_host.List().SelectAllRows(false);
}

// The rows in view have gone first; the rest wait for their facts read aside. A run that must end now has the
// rows read their own, each as it reaches them.
CPreviewRunner::Wait CPreviewRunner::AwaitRowFacts(Run& run, const QDeadlineTimer& deadline)
{
    if (!run.factsRead)
        return Wait::Ready;
    if (!deadline.isForever() && !run.factsRead->Advance(m_host.List(), deadline)) {
        run.factsWait = true;
        return IsEscapePressed() ? Wait::Cancelled : Wait::Waiting;
    }
    run.factsRead.reset();
    run.factsWait = false;
    return Wait::Ready;
}

// The window's thread never reads a file for its digests: they are read aside, and the run waits for them in
// steps between events, or, when it must end now, while it serves the window's events.
CPreviewRunner::Wait CPreviewRunner::AwaitDigests(Run& run, int row, const QDeadlineTimer& deadline)
{
    CShellListModel& list = m_host.List();
    if (list.IsItemFolder(row))
        return Wait::Ready;
    BackgroundDigests& reads = list.DigestReads();
    for (;;) {
        switch (reads.Ask(list.GetItemFullPath(row))) {
        case BackgroundDigests::State::Ready:
        case BackgroundDigests::State::Failed:  // the name gets what a failed read gives
            run.digestWait.reset();
            return Wait::Ready;
        case BackgroundDigests::State::Cancelled:
            return Wait::Cancelled;
        case BackgroundDigests::State::Pending:
            break;
        }
        if (IsEscapePressed()) {
            reads.Cancel();
            return Wait::Cancelled;
        }
        if (!run.digestWait) {
            run.digestWait.emplace(m_host);
            ReadDigestsAhead(row);
        }
        if (!deadline.isForever() || run.abandoned)
            return Wait::Waiting;
        m_host.KeyState().WaitBriefly();
    }
}

void CPreviewRunner::ReadDigestsAhead(int row)
{
    CShellListModel& list = m_host.List();
    for (int ahead = 0; ahead < kDigestReadAhead && (row = list.GetNextSelectedRow(row)) >= 0; ++ahead) {
        if (!list.IsItemFolder(row))
            list.DigestReads().Ask(list.GetItemFullPath(row));
    }
}

void CPreviewRunner::PreviewVisibleRows(Run& run)
{
    // Without restarts and scripts a row's number follows from its place in the selection alone, so the
    // rows in view can be shown before the rows above them are done. The run in order computes them again.
    const auto [first, last] = m_host.VisibleRows();
    if (first < 0 || last < first)
        return;
    CShellListModel& list = m_host.List();
    int ordinal = list.CountSelectedRowsBefore(first);
    int row = list.GetNextSelectedRow(first - 1);
    const int counter = run.job.counter;
    for (; row >= 0 && row <= last; row = list.GetNextSelectedRow(row), ++ordinal) {
        run.job.counter = ordinal + 1;
        QString location;
        const QString newName =
            ComputeRow(run, row, run.numbering.restartValue + ordinal * run.numbering.increment, location);
        StoreRow(run, row, newName, location);
    }
    run.job.counter = counter;
}

QString CPreviewRunner::ComputeRow(Run& run, int row, qint64 number, QString& location)
{
    CShellListModel& list = m_host.List();
    NewNameJob& job = run.job;
    job.row = row;
    job.numberText = run.numbering.Format(number);
    run.planned = PlanTimes(list, row, run.criteria);
    // The source is read only for the stages that use it: a row's times or its Item Date may wait on the disk.
    const AutoDateValue autoDate = IsCriteriaGroupActive(run.criteria, kGroupAutoDate) || IsScriptStageOn(run.criteria)
                                       ? ReadAutoDateSource(list, row, run.criteria.autoDate.source, run.planned)
                                       : AutoDateValue();
    job.autoDateValue = autoDate.seconds;
    job.itemDate = autoDate.itemDate;
    run.autoDateUnknown = autoDate.unknown && IsCriteriaGroupActive(run.criteria, kGroupAutoDate);
    job.name = list.GetItemName(row);
    job.folder = list.GetItemFolderPath(row);
    job.isFolder = list.IsItemFolder(row) ? FileAttribute::Directory : 0;
    job.subfolder = list.GetItemSubfolder(row);
    location.clear();
    // Digests come from what was read aside; one that was not is noted, never read here.
    const CachedDigestsOnlyScope cachedOnly;
    QString newName = ComputeNewName(run.criteria, job, location);
    if (cachedOnly.Missed() && !run.readsDigests && IsScriptStageOn(run.criteria))
        run.digestMissed = true;
    return newName;
}

void CPreviewRunner::ProcessRow(Run& run, int row)
{
    ++run.job.counter;
    QString location;
    QString newName = ComputeRow(run, row, run.number, location);
    if (run.numbering.IsRestartDue(run.previousName, newName, run.previousSubfolder, run.job.subfolder)) {
        run.number = run.numbering.restartValue;
        newName = ComputeRow(run, row, run.number, location);
    }
    run.previousSubfolder = run.job.subfolder;
    run.previousName = newName;
    StoreRow(run, row, newName, location);
    if (m_host.List().IsItemChanged(row)) {
        run.anySelectedAffected = true;
        ++run.affectedCount;
    }
    run.number += run.numbering.increment;
}

void CPreviewRunner::StoreRow(Run& run, int row, const QString& newName, const QString& location)
{
    CShellListModel& list = m_host.List();
    const RenameCriteria& criteria = run.criteria;
    if (run.autoDateUnknown) {
        // A name without its date would pass for a good one: the row plans nothing and says why.
        list.ResetItemChanges(row);
        list.SetItemPreviewError(row, QStringLiteral("错误 无法读取文件日期"));
        return;
    }
    list.SetItemPreviewError(row, QString());
    list.SetItemNewName(row, newName);
    const quint32 attributeChanges = criteria.special.applyAttributes ? criteria.attributeChanges : 0;
    if (attributeChanges == 0)
        list.ClearItemNewAttributes(row);
    else
        list.SetItemNewAttributes(row, CombineAttributeChanges(list.GetItemAttributes(row), attributeChanges));
    const bool stamp = criteria.special.applyTimestamps;
    list.SetItemNewCreated(row, stamp ? run.planned.created : 0);
    list.SetItemNewModified(row, stamp ? run.planned.modified : 0);
    list.SetItemNewAccessed(row, stamp ? run.planned.accessed : 0);
    list.SetItemNewLocation(row, location.isEmpty() ? criteria.newLocation.folder : location);
}

bool CPreviewRunner::IsEscapePressed()
{
    IKeyState& keys = m_host.KeyState();
    return keys.TakeKeyPress(CancelKey::Escape) || keys.IsKeyDown(CancelKey::Escape);
}

void CPreviewRunner::EndRun()
{
    std::unique_ptr<Run> run = std::move(m_run);
    m_stepTimer.stop();
    const bool regexInvalid = run->job.regexInvalid;
    m_state.skipScripts = run->job.skipScripts;
    m_state.scriptError = run->job.scriptErrorFlag;
    m_state.debugRow = run->job.debugRow;
    m_state.anySelectedAffected = run->anySelectedAffected;
    m_state.affectedCount = run->affectedCount;
    m_state.nextNumber = run->number;
    const QString statusAtEnd = std::move(run->statusAtEnd);
    run.reset();  // the job's expressions and script context go, then the wait for Escape's release
    RemoveQueuedRecomputeNames(m_host.EventTarget());
    m_host.UpdateItemCounts();
    m_host.SetStatusMessage(regexInvalid ? QStringLiteral("Regular Expression RegEx(1) is invalid") : QString());
    if (!statusAtEnd.isEmpty())
        m_host.SetStatusMessage(statusAtEnd);
}
