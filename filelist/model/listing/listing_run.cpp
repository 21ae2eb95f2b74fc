/*
 * Holds the state that the listing worker and the list's thread share, behind one mutex: the
 * cancel flag and the script slot it stops, the report mailbox, row storage handed back for reuse,
 * a row table prepared ahead of need, and the ended signal. The worker posts reports, prepares
 * tables and marks its end. The list's thread asks for tables, takes them and gives storage back.
 * A table is ready only once AskForRowTable has been followed by the worker's PrepareRowTable, so
 * TakeRowTable returns empty until then.
 */
#include "listing_run.h"

#include "script/script_isolate_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

void ListingRun::Cancel()
{
    const std::lock_guard lock(m_mutex);
    // Set under the lock that SetScriptSlot also takes, so whichever of the two calls comes second
    // stops the script.
    m_cancel = true;
    if (m_scriptSlot >= 0)
        CancelScriptIsolate(m_scriptSlot);
}

void ListingRun::SetScriptSlot(int slot)
{
    // Under the lock, so that a cancel never hits a slot that another thread took over meanwhile.
    const std::lock_guard lock(m_mutex);
    m_scriptSlot = slot;
    // A cancel that came before the worker had a slot stops the script as soon as the slot is set.
    if (slot >= 0 && m_cancel)
        CancelScriptIsolate(slot);
}

void ListingRun::Post(ListingReport::Kind kind, const QString& text)
{
    m_reports.Post(ListingReport {kind, text, 0, {}, {}});
    // The seam runs after the post, so a test held there already finds the report in the mailbox.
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
    // Clearing keeps the vector's capacity, which TakeRowStorage hands out again, and happens
    // before the lock is taken.
    storage.clear();
    const std::lock_guard lock(m_mutex);
    m_spareRowStorage.push_back(std::move(storage));
}

std::vector<std::unique_ptr<ListItemData>> ListingRun::TakeRowStorage()
{
    const std::lock_guard lock(m_mutex);
    // With nothing given back, the worker gets an empty vector without room.
    if (m_spareRowStorage.empty())
        return {};
    std::vector<std::unique_ptr<ListItemData>> storage = std::move(m_spareRowStorage.back());
    m_spareRowStorage.pop_back();
    return storage;
}

void ListingRun::AskForRowTable(size_t capacity, size_t touched)
{
    const std::lock_guard lock(m_mutex);
    // A request no larger than one already pending or the ready table is ignored: asking for 4096
    // while an 8192 table is ready changes nothing.
    if (capacity > std::max(m_tableAskedFor, m_readyTable.capacity())) {
        m_tableAskedFor = capacity;
        m_tableTouched = std::min(touched, capacity);
    }
}

void ListingRun::PrepareRowTable()
{
    size_t capacity = 0;
    size_t touched = 0;
    {
        const std::lock_guard lock(m_mutex);
        // Zeroing the request means each one is prepared once; the allocation below runs outside
        // the lock.
        capacity = std::exchange(m_tableAskedFor, 0);
        touched = m_tableTouched;
    }
    if (capacity == 0)
        return;
    std::vector<std::unique_ptr<ListItemData>> table;
    table.reserve(capacity);
    // Touching the places now spares the list's thread a page fault for each page of them.
    table.resize(touched);
    table.clear();
    {
        const std::lock_guard lock(m_mutex);
        // Only a larger table replaces the ready one, so a table prepared for an older, smaller
        // request never displaces a bigger one.
        if (table.capacity() > m_readyTable.capacity())
            std::swap(table, m_readyTable);
    }
    // The smaller of the two is freed here, outside the lock.
}

std::vector<std::unique_ptr<ListItemData>> ListingRun::TakeRowTable(size_t capacity)
{
    const std::lock_guard lock(m_mutex);
    // A table too small for this request stays ready rather than being handed out.
    if (m_readyTable.capacity() < capacity)
        return {};
    return std::exchange(m_readyTable, {});
}

void ListingRun::DropRowTable()
{
    // Declared before the lock, so the swapped-out table is destroyed after the lock is released.
    std::vector<std::unique_ptr<ListItemData>> table;
    const std::lock_guard lock(m_mutex);
    m_tableAskedFor = 0;
    std::swap(table, m_readyTable);
}

bool JoinRowRun(int waitingPosition, std::vector<std::unique_ptr<ListItemData>>& waiting, int position,
                std::vector<std::unique_ptr<ListItemData>>& rows)
{
    // The runs touch when `position` lies from `waitingPosition` up to just past the waiting run's
    // end: with 5 rows waiting at 10, positions 10 to 15 join, and 12 inserts at index 2. On
    // false, both vectors are left as they were.
    if (position < waitingPosition || position > waitingPosition + int(waiting.size()))
        return false;
    waiting.insert(waiting.begin() + (position - waitingPosition), std::make_move_iterator(rows.begin()),
                   std::make_move_iterator(rows.end()));
    rows.clear();
    return true;
}

std::function<void(ListingReport::Kind)>& ListingReportSeam()
{
    // A function-local static: one seam for the whole process, empty until a test sets it.
    static std::function<void(ListingReport::Kind)> seam;
    return seam;
}

void ListingRun::MarkEnded()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    // Notified after the lock is released; the waiters check m_ended under the lock.
    m_endedSignal.notify_all();
}

bool ListingRun::WaitEnded(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // The predicate also covers a MarkEnded that came before the wait; the result is false when
    // the limit passes first.
    return m_endedSignal.wait_for(lock, limit, [this] { return m_ended; });
}
