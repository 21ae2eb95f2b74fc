#include "shell_listing.h"

#include "folder_enumerator.h"
#include "listing_condition.h"
#include "listing_run.h"

#include "engine/text/text_conversion.h"
#include "filelist/model/shell_list_model.h"
#include "script/script_isolate_table.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Progress of the worker: posted to the list's thread in order.
class PostedProgress : public IListingProgress {
public:
    explicit PostedProgress(ListingRun& run) : m_run(run) { }
    void OnFolderStarted(const QString& folderPath) override
    {
        m_run.Post(ListingEvent::Kind::FolderStarted, folderPath);
    }
    void OnRowMilestone() override { m_run.Post(ListingEvent::Kind::RowMilestone); }
    void OnListingError(const QString& text) override { m_run.Post(ListingEvent::Kind::Error, text); }

private:
    ListingRun& m_run;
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
}

CShellListing::~CShellListing()
{
    CancelFill();
    if (m_thread.joinable()) {
        m_run->StopListening();
        m_thread.detach();
    }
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
    m_list.DeleteAllRows();
    m_list.SetSynchronousFill(false);
    StartFilter(folder);
    m_busy = true;
    m_run = std::make_shared<ListingRun>(this, ++m_generation);
    m_thread = std::thread(&CShellListing::ListingThreadProc, m_run, m_filter);
    return true;
}

void CShellListing::ListingThreadProc(std::shared_ptr<ListingRun> run, LISTFILTER filter)
{
    {
        std::optional<ListingCondition> condition;
        if (filter.conditionActive) {
            condition.emplace(filter, ListingCondition::IsolateAtEnd::Release);
            run->SetScriptSlot(CurrentScriptIsolateSlot());
        }
        PostedProgress progress(*run);
        CFolderEnumerator enumerator(run->CancelFlag(), progress, condition ? &*condition : nullptr);
        ListingBlock block;
        enumerator.List(filter, block);
        auto* finished = new ListingEvent(ListingEvent::Kind::Finished, run->Generation());
        block.MoveRowsInto(finished->rows);
        run->Post(finished);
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
    LISTFILTER filter = m_filter;
    filter.files = true;
    filter.subfolders = false;
    filter.singleItem = !singleItemPath.isEmpty();
    filter.singleItemPath = singleItemPath;
    m_list.SetSynchronousFill(true);
    m_list.SetFolderPath(folder.GetPath());

    std::optional<ListingCondition> condition;
    if (filter.conditionActive)
        condition.emplace(filter, ListingCondition::IsolateAtEnd::Keep);
    const std::atomic<bool> neverCancelled {false};
    DirectProgress progress(m_list, m_owner);
    CFolderEnumerator enumerator(neverCancelled, progress, condition ? &*condition : nullptr);
    ListingBlock block;
    enumerator.List(filter, block);
    std::vector<std::unique_ptr<ListItemData>> rows;
    block.MoveRowsInto(rows);
    if (m_filter.rowCount >= m_list.GetRowCount()) {
        m_list.AppendRows(std::move(rows));
        return true;
    }
    int row = m_filter.rowCount;
    for (auto& record : rows)
        m_list.InsertRow(row++, std::move(record));
    return true;
}

bool CShellListing::CancelFill()
{
    if (!m_thread.joinable())
        return true;
    if (m_cancelling)
        return false;
    const QScopedValueRollback<bool> cancelling(m_cancelling, true);
    m_run->Cancel();
    if (m_run->WaitEnded(m_cancelWaitLimit)) {
        m_thread.join();
        // The worker's last reports, its rows among them, arrive now, as they would have been served
        // while the cancel waited.
        QCoreApplication::sendPostedEvents(this, ListingEvent::kType);
    } else {
        m_run->StopListening();
        m_thread.detach();
        {
            const std::lock_guard lock(g_abandonedMutex);
            g_abandonedRuns.push_back(m_run);
        }
        ++m_generation;
        if (m_owner)
            m_owner->ShowListingMessage(QStringLiteral("Fatal error: thread will be terminated!"));
        // The worker will never say it finished; the window must not stay busy.
        if (m_busy && m_owner) {
            m_busy = false;
            m_owner->OnScanFinished();
        }
    }
    m_busy = false;
    return true;
}

bool CShellListing::event(QEvent* event)
{
    if (event->type() != ListingEvent::kType)
        return QObject::event(event);
    auto* listing = static_cast<ListingEvent*>(event);
    if (listing->generation != m_generation)
        return true;
    switch (listing->kind) {
    case ListingEvent::Kind::FolderStarted:
        m_list.SetFolderPath(listing->text);
        if (m_owner)
            m_owner->OnScanProgress();
        break;
    case ListingEvent::Kind::RowMilestone:
        if (m_owner)
            m_owner->OnScanProgress();
        break;
    case ListingEvent::Kind::Error:
        if (m_owner)
            m_owner->ShowListingMessage(listing->text);
        break;
    case ListingEvent::Kind::Finished:
        m_list.AppendRows(std::move(listing->rows));
        if (m_list.GetSortColumn() >= 0)
            m_list.SortItems();
        m_busy = false;
        if (m_owner)
            m_owner->OnScanFinished();
        break;
    }
    return true;
}
