#include "shell_list_model.h"

#include "listing/parallel_items.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <numeric>
#include <random>

namespace {

// Below these, reading the facts or sorting where the sort is asked costs less than a turn of the event loop.
constexpr size_t kFewestRowsReadAside = 2'000;
constexpr size_t kFewestRowsSortedAside = 2'000;
// The longest a sort makes custom texts, copies rows or applies answers before the window's own events are served.
constexpr qint64 kLongestSliceMs = 5;

std::vector<int> ShuffledOrder(size_t count)
{
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    static thread_local std::mt19937 generator {std::random_device {}()};
    std::shuffle(order.begin(), order.end(), generator);
    return order;
}

bool IsPermutation(const std::vector<int>& order, size_t count)
{
    if (order.size() != count)
        return false;
    std::vector<char> seen(count, 0);
    for (const int row : order) {
        if (row < 0 || size_t(row) >= count || seen[size_t(row)])
            return false;
        seen[size_t(row)] = 1;
    }
    return true;
}

}  // namespace

void CShellListModel::SetSortState(int column, bool ascending)
{
    m_sortColumn = IsValidListColumn(column) ? column : 0;
    m_ascending = ascending;
    m_randomOrder = false;
}

ListSortSettings CShellListModel::GetSortSettings() const
{
    return {m_sortColumn, m_ascending, m_logicalSort, m_groupAffected, m_foldersWithFiles};
}

std::vector<int> CShellListModel::SortedOrder()
{
    const int column = m_sortColumn;
    ListSortKeys keys(GetSortSettings());
    if (!IsValidListColumn(column))
        return keys.SortedOrder();
    const size_t count = m_rows.size();
    keys.Reserve(count);
    const bool attributes = column == ColAttributes;
    const auto pending = [attributes](const RowPointer& record) { return record->FactsPending(attributes); };
    if (IsFactsColumn(column) && std::any_of(m_rows.begin(), m_rows.end(), pending)) {
        // A stat a row not read yet, mostly waiting on the disk: a few threads hide the waits, so the first
        // sort of a large folder on such a column does not hold the window long; later sorts start no threads.
        const std::atomic<bool> neverCancelled {false};
        ItemWorkers workers(neverCancelled);
        workers.ForEach(count, [this, attributes](size_t row) {
            if (m_rows[row]->FactsPending(attributes))
                m_rows[row]->LoadFacts();
        });
    }
    for (size_t row = 0; row < count; ++row) {
        if (ListSortKeys::IsRecordColumn(column)) {
            keys.InsertRecordKey(row, *m_rows[row]);
        } else if (column == ColItemDate) {
            const QDateTime date = GetItemDate(int(row));
            keys.AppendDate(date.isValid(), date.isValid() ? ListSortKeys::WallClockMSecs(date) : 0);
        } else {
            keys.AppendCellText(GetCellText(int(row), column));
        }
    }
    return keys.SortedOrder();
}

void CShellListModel::FreezeRows(bool frozen)
{
    m_rowsFrozen = frozen;
    if (!frozen && m_sortOnRelease) {
        m_sortOnRelease = false;
        SortItems();
    }
}

void CShellListModel::SortItems()
{
    if (m_rowsFrozen) {
        // Over the rows as the run leaves them, since it may rename them; a shuffle is not kept for later.
        m_sortOnRelease = m_sortOnRelease || !m_randomOrder;
        return;
    }
    ++m_sortRequest;  // an order still on its way answers an older request
    if (m_randomOrder)
        ApplyRowOrder(ShuffledOrder(m_rows.size()));
    else if (ReadFactsAside())
        return;
    else if (m_rows.size() < kFewestRowsSortedAside || !IsValidListColumn(m_sortColumn) || !m_sorter.IsUsable())
        ApplyRowOrder(SortedOrder());
    else
        SortAside(m_sortRequest, 0);
}

bool CShellListModel::MakeCustomTexts(int request, size_t from)
{
    QElapsedTimer slice;
    slice.start();
    for (size_t row = from; row < m_rows.size(); ++row) {
        LoadCustomText(int(row));
        if (row % 256 == 255 && slice.elapsed() >= kLongestSliceMs) {
            QMetaObject::invokeMethod(
                this, [this, request, row] { SortAside(request, row + 1); }, Qt::QueuedConnection);
            return false;
        }
    }
    return true;
}

void CShellListModel::SortAside(int request, size_t nextCustomRow)
{
    if (request != m_sortRequest)
        return;
    m_sortAsideRequest = request;
    if (m_sortColumn == ColCustom && !MakeCustomTexts(request, nextCustomRow))
        return;
    // Copies of the fields, sharing their texts with the rows: the keys are formed and ordered on the thread.
    auto job = std::make_shared<RowSortJob>(request, m_reorderCount, m_rows.size(), GetSortSettings());
    job->keys.Reserve(m_rows.size());
    CopySortKeys(job);
}

void CShellListModel::CopySortKeys(const std::shared_ptr<RowSortJob>& job)
{
    if (job->request != m_sortRequest)
        return;
    // Rows that came, went or moved between two turns are not where the keys already copied saw them.
    if (job->reorderCount != m_reorderCount || job->rowCount != m_rows.size()) {
        SortItems();
        return;
    }
    const int column = m_sortColumn;
    const bool facts = IsFactsColumn(column);
    const bool recordColumn = ListSortKeys::IsRecordColumn(column);
    QElapsedTimer slice;
    slice.start();
    for (; job->copied < m_rows.size(); ++job->copied) {
        const size_t row = job->copied;
        if (facts && m_rows[row]->FactsPending(column == ColAttributes))
            m_rows[row]->LoadFacts();  // the few that a read aside left to the sort
        if (recordColumn)
            job->keys.AppendRecordFields(*m_rows[row]);
        else if (column == ColItemDate)
            job->keys.AppendDate(GetItemDate(int(row)));
        else
            job->keys.AppendCellText(GetCellText(int(row), column));
        if (row % 256 == 255 && slice.elapsed() >= kLongestSliceMs) {
            ++job->copied;
            // The job stays on this thread until every key is in: the turns hand it only to themselves.
            QMetaObject::invokeMethod(
                this, [this, job] { CopySortKeys(job); }, Qt::QueuedConnection);
            return;
        }
    }
    m_sorter.Sort(std::make_unique<RowSortJob>(std::move(*job)));
}

void CShellListModel::TakeSortedOrders()
{
    // Each job is freed here, after its order is used or found stale.
    while (const std::unique_ptr<RowSortJob> job = m_sorter.TakeOrdered())
        FinishSortAside(*job);
}

void CShellListModel::FinishSortAside(const RowSortJob& job)
{
    if (job.request != m_sortRequest)
        return;
    m_sortAsideRequest = 0;
    // Rows that came, went or moved meanwhile are not where the order saw them, and rows a run holds may have
    // been renamed: what the list holds now is sorted, at once or at their release.
    if (m_rowsFrozen || job.reorderCount != m_reorderCount || job.rowCount != m_rows.size())
        SortItems();
    else
        ApplyRowOrder(job.order);
}

// A read aside of the facts or Item Dates that rows lack. The rows are looked over in turns of the event loop,
// never in one pass: the records are spread over the heap, and 100,000 of them cost the window a stall to walk.
// The records (valid while no row is removed) and copies of those unread go to the reader; its answers are
// applied in turns too.
struct CShellListModel::FactsRead {
    bool dates = false;
    bool attributes = false;  // a sort on the attributes, which needs their stored bits too
    int removals = 0;
    std::vector<ListItemData*> rows;  // every row when the read started
    size_t looked = 0;
    std::vector<ListItemData*> records;  // those of them unread
    std::vector<ListItemData> items;
    std::vector<ItemProbe> probes;
    std::vector<ItemDateAnswer> answers;
    size_t applied = 0;
};

bool CShellListModel::IsUnread(const ListItemData& record, const FactsRead& read)
{
    return read.dates ? !(record.extras && record.extras->itemDateLoaded) : record.FactsPending(read.attributes);
}

bool CShellListModel::WantsDatesRead() const
{
    return m_sortColumn == ColItemDate && m_extractFileProperties && m_itemDateSource;
}

bool CShellListModel::ReadFactsAside()
{
    const bool dates = WantsDatesRead();
    if (!IsFactsColumn(m_sortColumn) && !dates)
        return false;
    if (m_factsRead) {
        if (m_factsRead->removals == m_removalCount)
            return true;
        // Its rows are gone: a read that may still be waiting on the disk holds up no sort of the rows now.
        GiveUpFactsRead();
    }
    // Without a mailbox for the answers the sort reads the facts itself.
    if (m_rows.size() < kFewestRowsReadAside || !m_factsAnswers->IsUsable())
        return false;
    auto read = std::make_shared<FactsRead>();
    read->dates = dates;
    read->attributes = m_sortColumn == ColAttributes;
    read->removals = m_removalCount;
    read->rows.reserve(m_rows.size());
    std::transform(m_rows.begin(), m_rows.end(), std::back_inserter(read->rows),
                   [](const RowPointer& row) { return row.get(); });
    // Room for every row at once: a growing vector of copies would move them all in one turn.
    read->records.reserve(m_rows.size());
    read->items.reserve(m_rows.size());
    m_factsRead = read;
    QMetaObject::invokeMethod(
        this, [this, read] { CopyUnreadRows(read); }, Qt::QueuedConnection);
    return true;
}

void CShellListModel::GiveUpFactsRead()
{
    m_factsReader.Cancel();
    m_factsRead.reset();
}

bool CShellListModel::KeepFactsRead(const std::shared_ptr<FactsRead>& read)
{
    if (read != m_factsRead)
        return false;  // given up
    // Rows removed meanwhile may have taken these records with them: the rows wait for another read.
    if (read->removals == m_removalCount)
        return true;
    GiveUpFactsRead();
    SortItems();
    return false;
}

void CShellListModel::CopyUnreadRows(const std::shared_ptr<FactsRead>& read)
{
    if (!KeepFactsRead(read))
        return;
    QElapsedTimer slice;
    slice.start();
    for (; read->looked < read->rows.size(); ++read->looked) {
        ListItemData& record = *read->rows[read->looked];
        if (IsUnread(record, *read)) {
            read->records.push_back(&record);
            // Copies share their texts with the rows; the reader's thread works out the paths.
            read->items.emplace_back(record);
        }
        if (read->looked % 256 == 255 && slice.elapsed() >= kLongestSliceMs) {
            ++read->looked;
            QMetaObject::invokeMethod(
                this, [this, read] { CopyUnreadRows(read); }, Qt::QueuedConnection);
            return;
        }
    }
    if (read->records.size() < kFewestRowsReadAside) {
        // Few enough for the sort to read them itself.
        SortAfterRead(read);
        return;
    }
    std::vector<ListItemData> items = std::move(read->items);
    // The read and the spent copies come back whole to this thread, which frees them.
    if (read->dates) {
        m_factsReader.StartItemDates(std::move(items), *m_itemDateSource,
                                     [this, answers = m_factsAnswers, read = read](
                                         std::vector<ItemDateAnswer> dates, std::vector<ListItemData> spent) mutable {
                                         answers->Post([this, read = std::move(read), dates = std::move(dates),
                                                        spent = std::move(spent)]() mutable {
                                             read->answers = std::move(dates);
                                             ApplyFactsAnswers(read);
                                         });
                                     });
    } else {
        m_factsReader.Start(std::move(items),
                            [this, answers = m_factsAnswers, read = read](std::vector<ItemProbe> probes,
                                                                          std::vector<ListItemData> spent) mutable {
                                answers->Post([this, read = std::move(read), probes = std::move(probes),
                                               spent = std::move(spent)]() mutable {
                                    read->probes = std::move(probes);
                                    ApplyFactsAnswers(read);
                                });
                            });
    }
}

void CShellListModel::TakeFactsAnswers()
{
    while (const std::optional<std::function<void()>> apply = m_factsAnswers->Take())
        (*apply)();
}

void CShellListModel::ApplyFactsAnswers(const std::shared_ptr<FactsRead>& read)
{
    if (!KeepFactsRead(read))
        return;
    QElapsedTimer slice;
    slice.start();
    for (; read->applied < read->records.size(); ++read->applied) {
        ListItemData& record = *read->records[read->applied];
        if (IsUnread(record, *read)) {
            if (read->dates)
                SetItemDate(record, read->answers[read->applied]);
            else
                record.SetFacts(read->probes[read->applied]);
        }
        // Freed as they are used: 100,000 answers freed at the end would hold the window.
        if (read->dates)
            read->answers[read->applied] = {};
        else
            read->probes[read->applied] = {};
        if (read->applied % 256 == 255 && slice.elapsed() >= kLongestSliceMs) {
            ++read->applied;
            QMetaObject::invokeMethod(
                this, [this, read] { ApplyFactsAnswers(read); }, Qt::QueuedConnection);
            return;
        }
    }
    SortAfterRead(read);
}

void CShellListModel::SortAfterRead(const std::shared_ptr<FactsRead>& read)
{
    // Many rows that came meanwhile are read aside too; a sort on another column is asked for afresh.
    const bool sameRead = (IsFactsColumn(m_sortColumn) || WantsDatesRead()) && WantsDatesRead() == read->dates
                          && m_rows.size() < read->rows.size() + kFewestRowsReadAside;
    // In a turn of its own, after the read's last one; the sort is still under way until then.
    QMetaObject::invokeMethod(
        this,
        [this, sameRead, request = m_sortRequest, read] {
            if (read != m_factsRead)
                return;  // given up for a newer one
            m_factsRead.reset();
            if (sameRead && request == m_sortRequest && !m_rowsFrozen)
                SortAside(request, 0);
            else
                SortItems();  // over what changed meanwhile
        },
        Qt::QueuedConnection);
}

void CShellListModel::ApplyRowOrder(const std::vector<int>& order)
{
    if (m_rowsFrozen || !IsPermutation(order, m_rows.size()) || std::is_sorted(order.begin(), order.end()))
        return;
    ++m_reorderCount;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<RowPointer> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newRowOf(m_rows.size());
    for (size_t position = 0; position < order.size(); ++position) {
        newRowOf[size_t(order[position])] = int(position);
        sorted.push_back(std::move(m_rows[size_t(order[position])]));
    }
    m_rows = std::move(sorted);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(this->index(newRowOf[size_t(index.row())], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool CShellListModel::IsSorting() const
{
    return m_factsRead || m_sortOnRelease || (m_sortAsideRequest != 0 && m_sortAsideRequest == m_sortRequest);
}

void CShellListModel::ShuffleRows()
{
    m_randomOrder = true;
    SortItems();
    m_randomOrder = false;
}
