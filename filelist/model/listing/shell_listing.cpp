#include "shell_listing.h"

#include "folder_enumerator.h"
#include "listing_condition.h"
#include "listing_run.h"

#include "engine/text/path_parts.h"
#include "engine/text/text_conversion.h"
#include "filelist/model/row_disposal.h"
#include "filelist/model/shell_list_model.h"
#include "platform/fileops/system_error_text.h"
#include "platform/thread_state.h"
#include "script/script_isolate_table.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QSocketNotifier>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kSortThreads = 4;

// Rows on their way to the list's thread, joined into runs: the list's thread then takes one report for many
// rows. A run's storage comes back from the list to be filled again; it stays under the size that the allocator
// would map for itself, whose release costs every core a flush.
class RowRuns {
public:
    RowRuns(ListingRun& run, size_t mostRows, std::chrono::milliseconds longestWait)
        : m_run(&run), m_mostRows(mostRows), m_longestWait(longestWait)
    {
    }
    // Joined to the waiting run, or after it once that went over, when the two do not touch or would be
    // too many.
    void Add(int position, std::vector<std::unique_ptr<ListItemData>> rows)
    {
        if (!m_rows.empty()
            && (m_rows.size() + rows.size() > m_mostRows || !JoinRowRun(m_position, m_rows, position, rows)))
            HandOver();
        if (m_rows.empty()) {
            m_position = position;
            m_rows = m_run->TakeRowStorage();
            if (m_rows.capacity() < rows.size())
                m_rows = std::move(rows);
            else
                m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
            m_since = std::chrono::steady_clock::now();
        }
    }
    bool IsDue() const
    {
        return m_rows.size() >= m_mostRows || std::chrono::steady_clock::now() - m_since >= m_longestWait;
    }
    void HandOver()
    {
        if (!m_rows.empty())
            m_run->PostRows(m_position, std::move(m_rows));
        m_rows.clear();
        m_run->PrepareRowTable();
    }

private:
    ListingRun* m_run;
    size_t m_mostRows;
    std::chrono::milliseconds m_longestWait;
    int m_position = 0;
    std::vector<std::unique_ptr<ListItemData>> m_rows;
    std::chrono::steady_clock::time_point m_since;
};

// Progress of the worker: queued for the list's thread in order. With a sort column whose keys the records
// give, it keeps one key and the record per row in the list's order, so that the sort at the end costs the
// list's thread no more than putting the records in place.
class PostedProgress : public IListingProgress {
public:
    PostedProgress(ListingRun& run, const ListSortSettings& sort, bool selectRows)
        : m_run(&run), m_runs(run, kMostRowsPerRun, kLongestRunWait), m_selectRows(selectRows)
    {
        if (ListSortKeys::IsRecordColumn(sort.column))
            m_keys.emplace(sort);
    }
    // The records in sorted order, once; the keys are gone after it.
    std::vector<ListItemData*> TakeSortedRecords()
    {
        std::vector<ListItemData*> sorted;
        if (m_keys) {
            // The helpers that read the folders are idle by now: the sort takes as many threads.
            const std::vector<int> order = m_keys->SortedOrder(kSortThreads);
            m_keys.reset();
            sorted.reserve(order.size());
            for (const int row : order)
                sorted.push_back(m_records[size_t(row)]);
        }
        m_records = std::vector<ListItemData*>();
        return sorted;
    }
    void HandOver() { m_runs.HandOver(); }
    void OnFolderStarted(const QString& folderPath) override
    {
        m_runs.HandOver();
        m_run->Post(ListingReport::Kind::FolderStarted, folderPath);
    }
    void OnRows(int position, std::vector<std::unique_ptr<ListItemData>> rows) override
    {
        // Before the hand-over: from then on the records are the list's, and only their addresses stay here.
        std::vector<ListItemData*> records;
        records.reserve(m_keys ? rows.size() : 0);
        for (const auto& row : rows) {
            row->selected = m_selectRows;
            if (m_keys)
                records.push_back(row.get());
        }
        if (m_keys)
            m_keys->InsertRecordKeys(size_t(position), rows);
        m_records.insert(m_records.begin() + position, records.begin(), records.end());
        m_runs.Add(position, std::move(rows));
        if (m_runs.IsDue())
            m_runs.HandOver();
    }
    void OnRowMilestone() override
    {
        // The first screenful goes at once; later counts may run ahead of their rows by a run's wait.
        if (!m_milestonePassed || m_runs.IsDue())
            m_runs.HandOver();
        m_milestonePassed = true;
        m_run->Post(ListingReport::Kind::RowMilestone);
    }
    void OnListingError(const QString& text) override
    {
        m_runs.HandOver();
        m_run->Post(ListingReport::Kind::Error, text);
    }

private:
    static constexpr size_t kMostRowsPerRun = 16'000;
    static constexpr std::chrono::milliseconds kLongestRunWait {100};

    ListingRun* m_run;
    RowRuns m_runs;
    bool m_selectRows;
    bool m_milestonePassed = false;
    std::optional<ListSortKeys> m_keys;
    std::vector<ListItemData*> m_records;
};

// Progress of a listing on the list's own thread: straight to the owner.
class DirectProgress : public IListingProgress {
public:
    DirectProgress(CShellListModel& list, IListingOwner* owner) : m_list(list), m_owner(owner) { }
    void OnFolderStarted(const QString& folderPath) override
    {
        m_list.SetFolderPath(folderPath);
        if (m_owner)
            m_owner->OnScanProgress();
    }
    void OnRows(int position, std::vector<std::unique_ptr<ListItemData>> rows) override
    {
        m_list.InsertRows(position, std::move(rows));
    }
    void OnRowMilestone() override
    {
        if (m_owner)
            m_owner->OnScanProgress();
    }
    void OnListingError(const QString& text) override
    {
        if (m_owner)
            m_owner->ShowListingMessage(text);
    }

private:
    CShellListModel& m_list;
    IListingOwner* m_owner;
};

// Progress of a drop's worker: the rows of many dropped items go to the list's thread joined into runs, so
// that the list takes a few insertions rather than one per item.
class DroppedRowsProgress : public IListingProgress {
public:
    explicit DroppedRowsProgress(ListingRun& run) : m_run(&run), m_runs(run, kMostRowsJoined, kLongestRowWait) { }
    void OnFolderStarted(const QString& folderPath) override
    {
        m_run->Post(ListingReport::Kind::FolderStarted, folderPath);
    }
    void OnRows(int position, std::vector<std::unique_ptr<ListItemData>> rows) override
    {
        m_runs.Add(position, std::move(rows));
        if (m_runs.IsDue())
            m_runs.HandOver();
    }
    void OnRowMilestone() override
    {
        m_runs.HandOver();
        m_run->Post(ListingReport::Kind::RowMilestone);
    }
    void OnListingError(const QString& text) override
    {
        m_runs.HandOver();
        m_run->Post(ListingReport::Kind::Error, text);
    }
    void HandOver() { m_runs.HandOver(); }

private:
    // Joining puts each item's rows before those waiting: a run stays short enough for that to cost little.
    static constexpr size_t kMostRowsJoined = 2000;
    static constexpr std::chrono::milliseconds kLongestRowWait {20};

    ListingRun* m_run;
    RowRuns m_runs;
};

// The filter of a listing of one dropped item: a file alone, or a folder's own items.
LISTFILTER ItemFilter(const LISTFILTER& base, const CShellPidl& folder, const QString& singleItemPath)
{
    LISTFILTER filter = base;
    filter.folder = folder;
    filter.rootPathLength = int(folder.GetPath().size());
    filter.files = true;
    filter.subfolders = false;
    filter.singleItem = !singleItemPath.isEmpty();
    filter.singleItemPath = singleItemPath;
    return filter;
}

constexpr qint64 kLongestDeliveryMs = 15;
constexpr size_t kFewestRowsInserted = 500;
// Below this the list's own growth of its table of rows costs the window less than a millisecond.
constexpr size_t kSmallestTableReadied = 65'536;
// The longest that received rows wait for more before they go into the list.
constexpr int kLongestInsertWaitMs = 100;
// A worker that is not stuck sees the cancel within this; its last rows then arrive as before.
constexpr std::chrono::milliseconds kCancelGrace {20};
constexpr int kAsideCheckMs = 25;
// How much longer than its limit a cancelled worker that keeps running is waited for.
constexpr std::chrono::seconds kLongestSlowWorker {60};

std::mutex g_abandonedMutex;
std::vector<std::shared_ptr<ListingRun>> g_abandonedRuns;

}  // namespace

bool CShellListing::WaitForAbandonedWorkers(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::lock_guard lock(g_abandonedMutex);
    for (auto run = g_abandonedRuns.begin(); run != g_abandonedRuns.end();) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!(*run)->WaitEnded(std::max(left, std::chrono::milliseconds(0))))
            return false;
        run = g_abandonedRuns.erase(run);
    }
    return true;
}

CShellListing::CShellListing(CShellListModel& list, IListingOwner* owner, QObject* parent)
    : QObject(parent), m_list(list), m_owner(owner)
{
    m_insertTimer.setSingleShot(true);
    m_insertTimer.setInterval(kLongestInsertWaitMs);
    connect(&m_insertTimer, &QTimer::timeout, this, &CShellListing::InsertWaitingRows);
    m_asideTimer.setInterval(kAsideCheckMs);
    connect(&m_asideTimer, &QTimer::timeout, this, [this] { CheckWorkersAside(false); });
}

CShellListing::~CShellListing()
{
    // The owner may be partly gone: it waits for the cancel's end itself, with its boxes.
    m_owner = nullptr;
    CancelFill();
    WaitForCancelledWorkers();
}

bool CShellListing::SetFilter(const QString& mask, bool matchCase, bool regularExpression, bool files, bool folders,
                              bool subfolders, bool hidden, const QString& minNameLength, const QString& minPathLength,
                              const QString& maxNameLength, const QString& maxPathLength, const QString& condition,
                              bool icons, bool extractExif, bool extractId3, bool extractFileProperties,
                              bool includeSugar, bool includeDate)
{
    m_filter.mask = mask;
    m_filter.maskLength = int(mask.size());
    m_filter.matchCase = matchCase;
    m_filter.regularExpression = regularExpression;
    m_filter.files = files;
    m_filter.folders = folders;
    m_filter.subfolders = subfolders;
    m_filter.hidden = hidden;
    m_filter.minNameLength = TextToInt(minNameLength);
    m_filter.minPathLength = TextToInt(minPathLength);
    m_filter.maxNameLength = TextToInt(maxNameLength);
    m_filter.maxPathLength = TextToInt(maxPathLength);
    m_filter.condition = condition.trimmed();
    m_filter.conditionActive = !condition.isEmpty();
    m_filter.icons = icons;
    m_filter.extractExif = extractExif;
    m_filter.extractId3 = extractId3;
    m_filter.extractFileProperties = extractFileProperties;
    m_filter.includeSugar = includeSugar;
    m_filter.includeDate = includeDate;
    return true;
}

void CShellListing::StartFilter(const CShellPidl& folder)
{
    m_filter.rootPathLength = int(folder.GetPath().size());
    m_filter.folder = folder;
    m_list.SetExtractionSwitches(m_filter.extractFileProperties, m_filter.extractExif);
}

bool CShellListing::FillAsync(const CShellPidl& folder)
{
    if (m_thread.joinable())
        return false;
    m_filter.rowCount = 0;
    m_waitingRows.clear();
    m_insertTimer.stop();
    m_list.DeleteAllRows();
    m_list.SetSynchronousFill(false);
    StartFilter(folder);
    if (!BeginRun())
        return false;
    m_sortAtStart = m_list.GetSortSettings();
    m_reorderCountAtStart = m_list.GetReorderCount();
    m_thread = std::thread(&CShellListing::ListingThreadProc, m_run, m_filter, m_sortAtStart, m_selectRowsAsListed);
    return true;
}

// A new run whose reports this listing watches; false, with the system's reason shown, when none can be made.
bool CShellListing::BeginRun()
{
    auto run = std::make_shared<ListingRun>();
    if (!run->Reports().IsUsable()) {
        if (m_owner)
            m_owner->ShowListingMessage(systemErrorText(errno));
        return false;
    }
    StopWatchingRun();
    m_run = std::move(run);
    m_wake = m_run->Reports().Watch(this, [this] { DeliverReports(false); });
    m_busy = true;
    return true;
}

void CShellListing::StopWatchingRun()
{
    // Later, not now: this may run inside the notifier's own signal.
    if (m_wake) {
        m_wake->setEnabled(false);
        m_wake->deleteLater();
        m_wake = nullptr;
    }
}

void CShellListing::ListingThreadProc(const std::shared_ptr<ListingRun>& run, LISTFILTER filter, ListSortSettings sort,
                                      bool selectRows)
{
    run->MarkStarted();
    {
        std::optional<ListingCondition> condition;
        if (filter.conditionActive) {
            condition.emplace(filter, ListingCondition::IsolateAtEnd::Release);
            run->SetScriptSlot(CurrentScriptIsolateSlot());
        }
        PostedProgress progress(*run, sort, selectRows);
        CFolderEnumerator enumerator(run->CancelFlag(), progress, condition ? &*condition : nullptr);
        // The sort at the end needs them; read now, they cost no wait later. The stored attribute bits cost a
        // look of their own at every file: only a sort on the attributes reads them with the rows.
        enumerator.SetFileFacts(!IsFactsColumn(sort.column)    ? ListedFileFacts::None
                                : sort.column == ColAttributes ? ListedFileFacts::All
                                                               : ListedFileFacts::SizeAndTimes);
        enumerator.List(filter);
        progress.HandOver();
        // A cancel waits for this thread: the list sorts what it got instead.
        std::vector<ListItemData*> sorted =
            run->CancelFlag().load() ? std::vector<ListItemData*>() : progress.TakeSortedRecords();
        run->PostFinished(std::move(sorted));
        run->DropRowTable();
        run->SetScriptSlot(-1);
    }
    run->MarkEnded();
}

bool CShellListing::Fill(const CShellPidl& folder, bool clearFirst, const QString& singleItemPath)
{
    if (clearFirst) {
        m_filter.rowCount = 0;
        m_list.DeleteAllRows();
    }
    StartFilter(folder);
    LISTFILTER filter = ItemFilter(m_filter, folder, singleItemPath);
    m_list.SetSynchronousFill(true);
    m_list.SetFolderPath(folder.GetPath());

    std::optional<ListingCondition> condition;
    if (filter.conditionActive)
        condition.emplace(filter, ListingCondition::IsolateAtEnd::Keep);
    const std::atomic<bool> neverCancelled {false};
    DirectProgress progress(m_list, m_owner);
    CFolderEnumerator enumerator(neverCancelled, progress, condition ? &*condition : nullptr);
    enumerator.List(filter);
    // A listing on the list's own thread ends with every row's bits known.
    m_list.ReadHiddenBitsNow();
    return true;
}

bool CShellListing::FillDroppedAsync(const QStringList& paths, bool clearFirst, DroppedPathCheck check)
{
    if (m_thread.joinable() || paths.isEmpty())
        return false;
    m_waitingRows.clear();
    m_insertTimer.stop();
    m_list.SetExtractionSwitches(m_filter.extractFileProperties, m_filter.extractExif);
    m_list.SetSynchronousFill(true);
    if (!BeginRun())
        return false;
    m_dropping = true;
    LISTFILTER filter = m_filter;
    filter.rowCount = 0;
    m_thread =
        std::thread(&CShellListing::DropThreadProc, m_run, std::move(filter), paths, clearFirst, std::move(check));
    return true;
}

void CShellListing::DropThreadProc(const std::shared_ptr<ListingRun>& run, LISTFILTER filter, const QStringList& paths,
                                   bool clearFirst, const DroppedPathCheck& check)
{
    run->MarkStarted();
    {
        std::optional<ListingCondition> condition;
        if (filter.conditionActive) {
            condition.emplace(filter, ListingCondition::IsolateAtEnd::Release);
            run->SetScriptSlot(CurrentScriptIsolateSlot());
        }
        DroppedRowsProgress progress(*run);
        CFolderEnumerator enumerator(run->CancelFlag(), progress, condition ? &*condition : nullptr);
        QString lastFolder;
        for (qsizetype index = 0; index < paths.size() && !run->CancelFlag().load(); ++index) {
            QString path = paths[index];
            const DroppedPathKind kind = check(path);
            if (kind == DroppedPathKind::Refused)
                continue;
            // Only the first path clears the rows, and only when it is taken.
            if (index == 0 && clearFirst)
                run->Post(ListingReport::Kind::ClearRows);
            const bool file = kind == DroppedPathKind::File;
            LISTFILTER item =
                ItemFilter(filter, PathToPidl(file ? GetParentFolder(path) : path), file ? path : QString());
            // Every item's rows go in above those of the items before it.
            enumerator.List(item);
            lastFolder = item.folder.GetPath();
        }
        progress.HandOver();
        run->Post(ListingReport::Kind::Finished, lastFolder);
        run->DropRowTable();
        run->SetScriptSlot(-1);
    }
    run->MarkEnded();
}

bool CShellListing::CancelFill()
{
    if (!m_thread.joinable())
        return true;
    if (m_cancelling)
        return false;
    const QScopedValueRollback<bool> cancelling(m_cancelling, true);
    m_run->Cancel();
    if (m_run->WaitEnded(std::min(kCancelGrace, m_cancelWaitLimit))) {
        m_thread.join();
        // The worker's last reports, its rows among them, arrive now, as they would have been served
        // while the cancel waited.
        DeliverReports(true);
    } else {
        SetWorkerAside();
    }
    m_busy = false;
    return true;
}

void CShellListing::SetWorkerAside()
{
    // From here on its reports are dropped, so a listing started meanwhile never gets its rows.
    m_run->Reports().Close();
    StopWatchingRun();
    m_workersAside.push_back(
        {std::move(m_thread), std::move(m_run), std::chrono::steady_clock::now() + m_cancelWaitLimit});
    m_asideTimer.start();
    if (m_busy)
        FinishListing({});
}

void CShellListing::WaitForCancelledWorkers()
{
    CheckWorkersAside(true);
}

// Past its limit, a worker is taken for stuck only when it sleeps in the kernel at two checks in a row:
// one that runs, or waits for a processor on a busy machine, is only slow.
bool CShellListing::IsStuck(WorkerAside& aside, std::chrono::steady_clock::time_point now)
{
    aside.blockedChecks = IsThreadBlocked(aside.run->Worker()) ? aside.blockedChecks + 1 : 0;
    return aside.blockedChecks >= 2 || now >= aside.deadline + kLongestSlowWorker;
}

void CShellListing::CheckWorkersAside(bool wait)
{
    int givenUp = 0;
    for (auto aside = m_workersAside.begin(); aside != m_workersAside.end();) {
        const auto now = std::chrono::steady_clock::now();
        const auto left = wait ? std::chrono::duration_cast<std::chrono::milliseconds>(aside->deadline - now)
                               : std::chrono::milliseconds(0);
        if (aside->run->WaitEnded(std::max(left, std::chrono::milliseconds(0)))) {
            aside->thread.join();
        } else if (wait || (now >= aside->deadline && IsStuck(*aside, now))) {
            aside->thread.detach();
            const std::lock_guard lock(g_abandonedMutex);
            g_abandonedRuns.push_back(aside->run);
            ++givenUp;
        } else {
            ++aside;
            continue;
        }
        aside = m_workersAside.erase(aside);
    }
    if (m_workersAside.empty())
        m_asideTimer.stop();
    // Last: the box runs its own event loop, which may come back here.
    for (; givenUp > 0 && m_owner; --givenUp)
        m_owner->ShowListingMessage(QStringLiteral("Fatal error: thread will be terminated!"));
}

void CShellListing::TakeRows(int position, std::vector<std::unique_ptr<ListItemData>>& rows)
{
    if (!m_waitingRows.empty() && !JoinRowRun(m_waitingPosition, m_waitingRows, position, rows))
        InsertWaitingRows();
    if (m_waitingRows.empty()) {
        m_waitingPosition = position;
        m_waitingRows = std::move(rows);
    }
    // A folder's worker hands its rows over in runs timed for the window: each goes in as it comes. Dropped
    // rows go in above the rows before, and each such insertion moves them all: they go in when they are many
    // against the list, so a drop of n rows costs a few times n, not n times n.
    const size_t enough =
        m_dropping ? std::max<size_t>(kFewestRowsInserted, size_t(m_list.GetRowCount()) / 16) : size_t(0);
    if (m_waitingRows.size() >= enough)
        InsertWaitingRows();
    else if (!m_insertTimer.isActive())
        m_insertTimer.start();
}

void CShellListing::InsertWaitingRows()
{
    m_insertTimer.stop();
    if (m_waitingRows.empty())
        return;
    const size_t rows = size_t(m_list.GetRowCount()) + m_waitingRows.size();
    if (m_run && rows > m_list.GetRowCapacity())
        m_list.MoveRowsToLargerTable(m_run->TakeRowTable(rows));
    m_list.InsertRows(m_waitingPosition, std::move(m_waitingRows));
    if (!m_run)
        return;
    m_run->GiveBackRowStorage(std::exchange(m_waitingRows, {}));
    // A large table grows in one step that costs the window a page fault for every page of it: once it is
    // three quarters full, the worker readies the next one.
    const size_t capacity = m_list.GetRowCapacity();
    if (capacity >= kSmallestTableReadied && size_t(m_list.GetRowCount()) > capacity / 4 * 3)
        m_run->AskForRowTable(2 * capacity, capacity);
}

void CShellListing::DeliverReports(bool all)
{
    // One at a time: an owner that processes events while it handles a report gets the next ones in order.
    // A fast worker's reports are served in slices, so that the window's own events go on between them; the
    // wake-up stays set while reports wait.
    QElapsedTimer slice;
    slice.start();
    while (m_run && (all || slice.elapsed() < kLongestDeliveryMs)) {
        std::optional<ListingReport> report = m_run->Reports().Take();
        if (!report)
            return;
        Handle(*report);
    }
}

void CShellListing::Handle(ListingReport& report)
{
    switch (report.kind) {
    case ListingReport::Kind::FolderStarted:
        m_list.SetFolderPath(report.text);
        if (m_owner)
            m_owner->OnScanProgress();
        break;
    case ListingReport::Kind::Rows:
        TakeRows(report.position, report.rows);
        if (m_run && report.rows.capacity() > 0)
            m_run->GiveBackRowStorage(std::move(report.rows));
        break;
    case ListingReport::Kind::RowMilestone:
        if (m_owner)
            m_owner->OnScanProgress();
        break;
    case ListingReport::Kind::Error:
        if (m_owner)
            m_owner->ShowListingMessage(report.text);
        break;
    case ListingReport::Kind::ClearRows:
        m_filter.rowCount = 0;
        m_list.DeleteAllRows();
        break;
    case ListingReport::Kind::Finished:
        if (m_dropping && !report.text.isEmpty())
            m_list.SetFolderPath(report.text);
        FinishListing(report.order);
        break;
    }
}

void CShellListing::FinishListing(const std::vector<ListItemData*>& order)
{
    InsertWaitingRows();
    ReturnFreeMemoryAside();
    if (m_dropping) {
        // Dropped rows stay where they went in, above the rows before.
        m_dropping = false;
        m_busy = false;
        m_list.StartHiddenSweep();
        if (m_owner)
            m_owner->OnDropListed();
        return;
    }
    if (m_list.GetSortColumn() >= 0) {
        // The worker's order fits only rows that nothing moved and a sort that nobody changed since.
        const bool ordered = !order.empty() && m_list.GetSortSettings() == m_sortAtStart
                             && m_list.GetReorderCount() == m_reorderCountAtStart && m_list.PutRowsInOrder(order);
        if (!ordered)
            m_list.SortItems();
    }
    m_busy = false;
    m_list.StartHiddenSweep();
    if (m_owner)
        m_owner->OnScanFinished();
}
