#include "shell_list_model.h"

#include "listing/parallel_items.h"

#include "engine/text/attributes.h"
#include "engine/text/case_mapping.h"
#include "engine/text/text_matching.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>

// Keys are built once per sort and compared by a stable sort, so rows that compare equal keep their order.
class ShellListSorter {
public:
    explicit ShellListSorter(CShellListModel& list) : m_list(list) { }

    std::vector<int> SortedOrder()
    {
        std::vector<int> order(m_list.m_rows.size());
        std::iota(order.begin(), order.end(), 0);
        const int column = m_list.m_sortColumn;
        if (!IsValidListColumn(column))
            return order;
        BuildKeys(column);
        const int direction = m_list.m_ascending ? 1 : -1;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return direction * Compare(size_t(a), size_t(b)) < 0; });
        return order;
    }

private:
    enum class KeyKind { Text, NaturalText, ExactText, Unsigned, Signed, Date };

    void BuildKeys(int column)
    {
        const auto& rows = m_list.m_rows;
        const size_t count = rows.size();
        const auto pending = [](const auto& record) { return record->factsPending; };
        if (IsFactsColumn(column) && std::any_of(rows.begin(), rows.end(), pending)) {
            // A stat a row not read yet, mostly waiting on the disk: a few threads hide the waits, so the
            // first sort of a large folder on such a column does not hold the window long; later sorts start
            // no threads.
            const std::atomic<bool> neverCancelled {false};
            ItemWorkers workers(neverCancelled);
            workers.ForEach(count, [&rows](size_t row) { rows[row]->LoadFacts(); });
        }
        switch (column) {
        case ColName:
        case ColNewName:
        case ColSubfolder:
        case ColType:
        case ColLocation:
            m_kind = m_list.m_logicalSort ? KeyKind::NaturalText : KeyKind::Text;
            m_texts.reserve(count);
            for (const auto& record : rows) {
                QString key = column == ColLocation ? record->NewLocation() : PrefixedText(*record, column);
                m_texts.push_back(m_kind == KeyKind::Text ? FoldCaseUnits(key) : key);
            }
            break;
        case ColAttributes:
            m_kind = KeyKind::Text;
            for (const auto& record : rows)
                m_texts.push_back(FoldCaseUnits(FormatAttributeLetters(record->attributes)));
            break;
        case ColCustom:
        case ColStatus:
            m_kind = KeyKind::ExactText;
            for (size_t row = 0; row < count; ++row)
                m_texts.push_back(m_list.GetCellText(int(row), column));
            break;
        case ColSize:
            m_kind = KeyKind::Unsigned;
            for (const auto& record : rows)
                m_unsigned.push_back(record->size);
            break;
        case ColItemDate:
            m_kind = KeyKind::Date;
            for (size_t row = 0; row < count; ++row) {
                const QDateTime date = m_list.GetItemDate(int(row));
                m_dateValid.push_back(date.isValid());
                m_signed.push_back(date.isValid() ? date.toMSecsSinceEpoch() : 0);
            }
            break;
        default:
            m_kind = KeyKind::Signed;
            for (const auto& record : rows)
                m_signed.push_back(NumberKey(*record, column));
            break;
        }
    }

    QString PrefixedText(const ListItemData& record, int column) const
    {
        QString key;
        const QString* text = &record.name;
        if (column == ColNewName)
            text = &record.newName;
        else if (column == ColSubfolder)
            text = &record.subfolder;
        else if (column == ColType)
            text = &record.type;
        key.reserve(text->size() + 2);
        key.append(QChar(m_list.m_groupAffected && !record.nameChanged ? 0x0002 : 0x0001));
        key.append(QChar(record.isFolder || m_list.m_foldersWithFiles ? 0x0001 : 0x00FF));
        key.append(*text);
        return key;
    }

    static int64_t NumberKey(const ListItemData& record, int column)
    {
        switch (column) {
        case ColCreated:
            return record.created;
        case ColModified:
            return record.modified;
        case ColAccessed:
            return record.accessed;
        case ColTimeTaken:
            return record.timeTaken;
        case ColNewLength:
            return record.newNameLength;
        case ColTrack:
            return record.track;
        default:
            return 0;
        }
    }

    template <typename T> static int Sign(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

    int Compare(size_t a, size_t b) const
    {
        switch (m_kind) {
        case KeyKind::Text:
        case KeyKind::ExactText:
            return Sign(QStringView(m_texts[a]).compare(QStringView(m_texts[b])), 0);
        case KeyKind::NaturalText:
            return CompareNatural(m_texts[a], m_texts[b]);
        case KeyKind::Unsigned:
            return Sign(m_unsigned[a], m_unsigned[b]);
        case KeyKind::Signed:
            return Sign(m_signed[a], m_signed[b]);
        case KeyKind::Date:
            // Rows without a date sort together after the dated ones.
            if (m_dateValid[a] != m_dateValid[b])
                return m_dateValid[a] ? -1 : 1;
            return Sign(m_signed[a], m_signed[b]);
        }
        return 0;
    }

    CShellListModel& m_list;
    KeyKind m_kind = KeyKind::Signed;
    std::vector<QString> m_texts;
    std::vector<uint64_t> m_unsigned;
    std::vector<int64_t> m_signed;
    std::vector<bool> m_dateValid;
};

namespace {

std::vector<int> ShuffledOrder(size_t count)
{
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    static thread_local std::mt19937 generator {std::random_device {}()};
    std::shuffle(order.begin(), order.end(), generator);
    return order;
}

}  // namespace

void CShellListModel::SetSortState(int column, bool ascending)
{
    m_sortColumn = IsValidListColumn(column) ? column : 0;
    m_ascending = ascending;
    m_randomOrder = false;
}

void CShellListModel::SortItems()
{
    if (m_rowsFrozen)
        return;
    const std::vector<int> order = m_randomOrder ? ShuffledOrder(m_rows.size()) : ShellListSorter(*this).SortedOrder();
    if (std::is_sorted(order.begin(), order.end()))
        return;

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
