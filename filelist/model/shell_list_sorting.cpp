#include "shell_list_model.h"

#include "listing/parallel_items.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>

namespace {

// Below this, reading the facts where the sort runs costs less than a turn of the event loop.
constexpr size_t kFewestRowsReadAside = 2'000;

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
    const auto pending = [](const RowPointer& record) { return record->factsPending; };
    if (IsFactsColumn(column) && std::any_of(m_rows.begin(), m_rows.end(), pending)) {
        // A stat a row not read yet, mostly waiting on the disk: a few threads hide the waits, so the first
        // sort of a large folder on such a column does not hold the window long; later sorts start no threads.
        const std::atomic<bool> neverCancelled {false};
        ItemWorkers workers(neverCancelled);
        workers.ForEach(count, [this](size_t row) { m_rows[row]->LoadFacts(); });
    }
    for (size_t row = 0; row < count; ++row) {
        if (ListSortKeys::IsRecordColumn(column)) {
            keys.InsertRecordKey(row, *m_rows[row]);
        } else if (column == ColItemDate) {
            const QDateTime date = GetItemDate(int(row));
            keys.AppendDate(date.isValid(), date.isValid() ? date.toMSecsSinceEpoch() : 0);
        } else {
            keys.AppendCellText(GetCellText(int(row), column));
        }
    }
    return keys.SortedOrder();
}

void CShellListModel::SortItems()
{
    if (m_rowsFrozen || (!m_randomOrder && ReadFactsAside()))
        return;
    ApplyRowOrder(m_randomOrder ? ShuffledOrder(m_rows.size()) : SortedOrder());
}

bool CShellListModel::ReadFactsAside()
{
    const bool dates = m_sortColumn == ColItemDate && m_extractFileProperties && m_itemDateSource;
    if (!IsFactsColumn(m_sortColumn) && !dates)
        return false;
    if (m_readingFacts)
        return true;
    const auto unread = [dates](const ListItemData& record) {
        return dates ? !(record.extras && record.extras->itemDateLoaded) : record.factsPending;
    };
    std::vector<ListItemData*> records;
    for (const RowPointer& record : m_rows) {
        if (unread(*record))
            records.push_back(record.get());
    }
    if (records.size() < kFewestRowsReadAside)
        return false;
    // Copies share their texts with the rows; the reader's thread works out the paths.
    std::vector<ListItemData> items;
    items.reserve(records.size());
    for (const ListItemData* record : records)
        items.emplace_back(*record);
    m_readingFacts = true;
    const int removals = m_removalCount;
    // Rows removed meanwhile may have taken these records with them: the answers wait for another read.
    const auto finish = [this, records, removals, unread](const auto& answers, auto apply) {
        m_readingFacts = false;
        if (removals == m_removalCount) {
            for (size_t item = 0; item < records.size(); ++item) {
                if (unread(*records[item]))
                    apply(*records[item], answers[item]);
            }
        }
        SortItems();
    };
    if (dates) {
        m_factsReader.StartItemDates(
            std::move(items), *m_itemDateSource, [this, finish](std::vector<ItemDateAnswer> read) {
                QMetaObject::invokeMethod(
                    this, [finish, read = std::move(read)] { finish(read, SetItemDate); }, Qt::QueuedConnection);
            });
    } else {
        m_factsReader.Start(std::move(items), [this, finish](std::vector<ItemProbe> read) {
            QMetaObject::invokeMethod(
                this,
                [finish, read = std::move(read)] {
                    finish(read, [](ListItemData& record, const ItemProbe& probe) { record.SetFacts(probe); });
                },
                Qt::QueuedConnection);
        });
    }
    return true;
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

void CShellListModel::ShuffleRows()
{
    m_randomOrder = true;
    SortItems();
    m_randomOrder = false;
}
