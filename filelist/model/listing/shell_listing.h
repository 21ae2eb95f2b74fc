#pragma once

#include "list_filter.h"
#include "listing_owner.h"

#include "filelist/model/list_item_data.h"
#include "filelist/model/list_sort_keys.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CShellListModel;
class ListingRun;
struct ListingReport;
class QSocketNotifier;

// What a dropped path is, checked on the drop's worker; the check may replace a link by its target.
enum class DroppedPathKind { Refused, File, Folder };
using DroppedPathCheck = std::function<DroppedPathKind(QString& path)>;

// Fills the file list from a folder on a worker thread (FillAsync; FillDroppedAsync for dropped items), or on
// the caller's (Fill). The worker builds its rows alone and hands them over in runs, so the list is only ever
// touched on its own thread.
class CShellListing : public QObject {
public:
    CShellListing(CShellListModel& list, IListingOwner* owner, QObject* parent = nullptr);
    ~CShellListing() override;

    bool SetFilter(const QString& mask, bool matchCase, bool regularExpression, bool files, bool folders,
                   bool subfolders, bool hidden, const QString& minNameLength, const QString& minPathLength,
                   const QString& maxNameLength, const QString& maxPathLength, const QString& condition, bool icons,
                   bool extractExif, bool extractId3, bool extractFileProperties, bool includeSugar, bool includeDate);
    LISTFILTER GetFilter() const { return m_filter; }

    // False while a listing thread exists (until CancelFill has collected it).
    bool FillAsync(const CShellPidl& folder);
    bool Fill(const CShellPidl& folder, bool clearFirst, const QString& singleItemPath);
    // Lists dropped items on a worker, as Fill would list each in turn: a file alone, a folder's own items,
    // each item's rows above those of the items before it; the list is cleared first when `clearFirst` and
    // the first path is taken. The owner hears OnDropListed at the end, also after a cancel.
    bool FillDroppedAsync(const QStringList& paths, bool clearFirst, DroppedPathCheck check);
    // True once no listing runs; false when a cancel is already under way. A worker that does not stop at
    // once is set aside: the list ends its listing with the rows it has, and a timer gives the worker up
    // with a box once the wait limit has passed, so the caller's thread never waits for it.
    bool CancelFill();
    bool IsFilling() const { return m_busy; }

    // Rows of a threaded listing arrive selected: a window that selects every row once the listing ends then
    // finds them so, rather than pass over them all at the end.
    void SetSelectRowsAsListed(bool select) { m_selectRowsAsListed = select; }

    // For an owner that goes: waits for the cancelled workers until their limits, and gives up the rest.
    void WaitForCancelledWorkers();

    // How long a cancelled worker may take to stop before it is given up.
    void SetCancelWaitLimit(std::chrono::milliseconds limit) { m_cancelWaitLimit = limit; }

    // Waits for the workers that cancels gave up on, so that the process stops its script engine only
    // after them; false when one still runs at the limit.
    static bool WaitForAbandonedWorkers(std::chrono::milliseconds limit);

private:
    static void ListingThreadProc(const std::shared_ptr<ListingRun>& run, LISTFILTER filter, ListSortSettings sort,
                                  bool selectRows);
    static void DropThreadProc(const std::shared_ptr<ListingRun>& run, LISTFILTER filter, const QStringList& paths,
                               bool clearFirst, const DroppedPathCheck& check);
    void StartFilter(const CShellPidl& folder);
    // All that wait, or what a short slice of the window's time serves.
    void DeliverReports(bool all);
    void Handle(ListingReport& report);
    // Rows received wait here until enough have come to be worth an insertion into the list.
    void TakeRows(int position, std::vector<std::unique_ptr<ListItemData>>& rows);
    void InsertWaitingRows();
    bool BeginRun();
    void StopWatchingRun();
    void FinishListing(const std::vector<ListItemData*>& order);
    void SetWorkerAside();
    // Collects the workers set aside that stopped, and gives up those past their limit (or, waiting, at it).
    void CheckWorkersAside(bool wait);

    struct WorkerAside {
        std::thread thread;
        std::shared_ptr<ListingRun> run;
        std::chrono::steady_clock::time_point deadline;
        int blockedChecks = 0;
    };
    static bool IsStuck(WorkerAside& aside, std::chrono::steady_clock::time_point now);

    CShellListModel& m_list;
    IListingOwner* m_owner;
    LISTFILTER m_filter;
    std::thread m_thread;
    std::shared_ptr<ListingRun> m_run;
    QSocketNotifier* m_wake = nullptr;  // watches m_run's wake-up counter
    int m_waitingPosition = 0;
    std::vector<std::unique_ptr<ListItemData>> m_waitingRows;
    QTimer m_insertTimer;
    std::vector<WorkerAside> m_workersAside;
    QTimer m_asideTimer;
    ListSortSettings m_sortAtStart;
    int m_reorderCountAtStart = 0;
    bool m_busy = false;
    bool m_dropping = false;  // the worker lists dropped items
    bool m_cancelling = false;
    bool m_selectRowsAsListed = false;
    std::chrono::milliseconds m_cancelWaitLimit {5000};
};
