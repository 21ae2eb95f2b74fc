#include "listing_run.h"

#include "script/script_isolate_table.h"

#include <iterator>

void ListingRun::Cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancel = true;
    if (m_scriptSlot >= 0)
        CancelScriptIsolate(m_scriptSlot);
}

void ListingRun::SetScriptSlot(int slot)
{
    // Under the lock, so that a cancel never hits a slot that another thread took over meanwhile.
    const std::lock_guard lock(m_mutex);
    m_scriptSlot = slot;
    if (slot >= 0 && m_cancel)
        CancelScriptIsolate(slot);
}

void ListingRun::Post(ListingReport::Kind kind, const QString& text)
{
    m_reports.Post(ListingReport {kind, text, 0, {}, {}});
    if (const auto& seam = ListingReportSeam())
        seam(kind);
}

void ListingRun::PostRows(int position, std::vector<std::unique_ptr<ListItemData>> rows)
{
    m_reports.Post(ListingReport {ListingReport::Kind::Rows, {}, position, std::move(rows), {}});
    if (const auto& seam = ListingReportSeam())
        seam(ListingReport::Kind::Rows);
}

void ListingRun::PostFinished(std::vector<ListItemData*> order)
{
    m_reports.Post(ListingReport {ListingReport::Kind::Finished, {}, 0, {}, std::move(order)});
    if (const auto& seam = ListingReportSeam())
        seam(ListingReport::Kind::Finished);
}

void ListingRun::GiveBackRowStorage(std::vector<std::unique_ptr<ListItemData>> storage)
{
    storage.clear();
    const std::lock_guard lock(m_mutex);
    m_spareRowStorage.push_back(std::move(storage));
}

std::vector<std::unique_ptr<ListItemData>> ListingRun::TakeRowStorage()
{
    const std::lock_guard lock(m_mutex);
    if (m_spareRowStorage.empty())
        return {};
    std::vector<std::unique_ptr<ListItemData>> storage = std::move(m_spareRowStorage.back());
    m_spareRowStorage.pop_back();
    return storage;
}

bool JoinRowRun(int waitingPosition, std::vector<std::unique_ptr<ListItemData>>& waiting, int position,
                std::vector<std::unique_ptr<ListItemData>>& rows)
{
    if (position < waitingPosition || position > waitingPosition + int(waiting.size()))
        return false;
    waiting.insert(waiting.begin() + (position - waitingPosition), std::make_move_iterator(rows.begin()),
                   std::make_move_iterator(rows.end()));
    rows.clear();
    return true;
}

std::function<void(ListingReport::Kind)>& ListingReportSeam()
{
    static std::function<void(ListingReport::Kind)> seam;
    return seam;
}

void ListingRun::MarkEnded()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_endedSignal.notify_all();
}

bool ListingRun::WaitEnded(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_endedSignal.wait_for(lock, limit, [this] { return m_ended; });
}
