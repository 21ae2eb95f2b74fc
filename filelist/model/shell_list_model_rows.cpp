#include "shell_list_model.h"

#include "engine/text/case_mapping.h"
#include "new_name_rules.h"
#include "row_disposal.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <tuple>

void CShellListModel::SetSelected(ListItemData& record, bool selected)
{
    if (record.selected == selected)
        return;
    record.selected = selected;
    m_selectedCount += selected ? 1 : -1;
    ++m_selectionChangeCount;
    if (!selected)
        ClearPlannedChanges(record);
}

// A row that leaves the selection plans nothing at once, so that every row shown as changed is one
// that a rename would change.
void CShellListModel::ClearPlannedChanges(ListItemData& record) const
{
    if (!record.IsChanged() && !record.plan)
        return;
    record.changedName = QString();
    record.newNameLength = int(record.name.size());
    record.nameChanged = false;
    // The name on disk is no new name, whatever characters it holds.
    record.invalid = false;
    record.subPath = false;
    record.plan.reset();
    record.createdChanged = record.modifiedChanged = record.accessedChanged = false;
    record.newAttributes = record.attributes;
    record.attributesChanged = false;
}

// A pass that reads every record waits on memory for each one in turn unless it asks for the next ones early.
void CShellListModel::PrefetchRecordAhead(size_t row) const
{
    constexpr size_t kRecordsAhead = 8;
    constexpr size_t kCacheLine = 64;
    if (row + kRecordsAhead >= m_rows.size())
        return;
    // A record spans three cache lines, and its flags sit past the first.
    const char* record = reinterpret_cast<const char*>(m_rows[row + kRecordsAhead].get());
    for (size_t offset = 0; offset < sizeof(ListItemData); offset += kCacheLine)
        __builtin_prefetch(record + offset, 1);
}

void CShellListModel::SelectRow(int row, bool clamp)
{
    if (!IsValidRow(row)) {
        if (!clamp || m_rows.empty())
            return;
        row = std::clamp(row, 0, GetRowCount() - 1);
    }
    SetSelected(*m_rows[size_t(row)], true);
    emit RowSelectionChanged(row, row);
}

void CShellListModel::DeselectRow(int row)
{
    if (!IsValidRow(row))
        return;
    SetSelected(*m_rows[size_t(row)], false);
    emit RowSelectionChanged(row, row);
}

bool CShellListModel::IsRowSelected(int row) const
{
    return IsValidRow(row) && m_rows[size_t(row)]->selected;
}

int CShellListModel::GetSingleSelection() const
{
    return m_selectedCount == 1 ? GetNextSelectedRow(-1) : -1;
}

int CShellListModel::GetNextSelectedRow(int after) const
{
    if (m_selectedCount == 0)
        return -1;
    // Walks over the selection ask for row after row and read each row found: the records a few rows on are
    // fetched meanwhile.
    for (size_t row = size_t(std::max(after + 1, 0)); row < m_rows.size(); ++row) {
        PrefetchRecordAhead(row);
        if (m_rows[row]->selected)
            return int(row);
    }
    return -1;
}

int CShellListModel::CountSelectedRowsBefore(int row) const
{
    row = std::clamp(row, 0, GetRowCount());
    if (m_selectedCount == 0 || m_selectedCount == GetRowCount())
        return m_selectedCount == 0 ? 0 : row;
    SelectionRankMemo& memo = m_rankMemo;
    // Insertions change the count of rows, and removals and moves the reorder count.
    if (memo.selectionChangeCount != m_selectionChangeCount || memo.reorderCount != m_reorderCount
        || memo.rowCount != m_rows.size()) {
        memo = {m_selectionChangeCount, m_reorderCount, m_rows.size(), 0, 0};
        if (row > GetRowCount() / 2) {
            memo.row = GetRowCount();
            memo.rank = m_selectedCount;
        }
    }
    for (; memo.row < row; ++memo.row)
        memo.rank += m_rows[size_t(memo.row)]->selected ? 1 : 0;
    for (; memo.row > row; --memo.row)
        memo.rank -= m_rows[size_t(memo.row - 1)]->selected ? 1 : 0;
    return memo.rank;
}

std::vector<int> CShellListModel::GetSelectedRows() const
{
    std::vector<int> rows;
    rows.reserve(size_t(m_selectedCount));
    for (size_t row = 0; row < m_rows.size() && int(rows.size()) < m_selectedCount; ++row) {
        if (m_rows[row]->selected)
            rows.push_back(int(row));
    }
    return rows;
}

void CShellListModel::SelectAllRows(bool select)
{
    // Rows that carry no planned change have none to drop: the pass then touches no more of a record than its
    // flag, which at a million rows is most of the time the command takes.
    const bool clearPlans = !select && m_rowsMayCarryChanges;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        ListItemData& record = *m_rows[row];
        record.selected = select;
        if (clearPlans) {
            PrefetchRecordAhead(row);
            ClearPlannedChanges(record);
        }
    }
    m_selectedCount = select ? GetRowCount() : 0;
    ++m_selectionChangeCount;
    if (!m_rows.empty())
        emit RowSelectionChanged(0, GetRowCount() - 1);
}

CShellListModel::RowNamesCopy CShellListModel::CopyRowNamesIn(const QString& folderPath,
                                                              std::vector<RowNameCopy>& names,
                                                              const QDeadlineTimer& deadline) const
{
    constexpr size_t kRowsBetweenLooks = 1024;
    const auto withoutSlash = [](const QString& path) {
        return path.size() > 1 && path.endsWith(u'/') ? QStringView(path).chopped(1) : QStringView(path);
    };
    const QStringView folder = withoutSlash(folderPath);
    names.reserve(m_rows.size());
    const ListFolder* checked = nullptr;  // rows of one folder share it
    for (size_t row = names.size(); row < m_rows.size(); ++row) {
        if (row % kRowsBetweenLooks == 0 && deadline.hasExpired())
            return RowNamesCopy::Later;
        const ListItemData& record = *m_rows[row];
        if (record.folder.get() != checked || !checked) {
            if (!record.folder || withoutSlash(record.FolderPath()) != folder)
                return RowNamesCopy::Elsewhere;
            checked = record.folder.get();
        }
        const ListItemExtras* extras = record.FindExtras();
        names.push_back({record.name, extras ? extras->nameBytes : QByteArray()});
    }
    return RowNamesCopy::Done;
}

bool CShellListModel::ListRowsAgainInPlace(const std::vector<RowNewName>& renamed, bool select, RowsAgainCursor& cursor,
                                           const QDeadlineTimer& deadline)
{
    constexpr size_t kRowsBetweenLooks = 1024;
    for (; cursor.renamed < renamed.size(); ++cursor.renamed) {
        if (cursor.renamed % kRowsBetweenLooks == 0 && deadline.hasExpired())
            return false;
        const RowNewName& row = renamed[cursor.renamed];
        ListItemData& record = *m_rows[size_t(row.row)];
        record.SetName(row.name, row.bytes);
        // The run left its name as the new one, which no flag marks as a change.
        record.changedName = QString();
        record.newNameLength = int(record.name.size());
        if (row.typeChanged)
            record.typeNumber = row.typeNumber;
    }
    for (; cursor.row < m_rows.size(); ++cursor.row) {
        if (cursor.row % kRowsBetweenLooks == 0 && deadline.hasExpired())
            return false;
        ListItemData& record = *m_rows[cursor.row];
        record.status = 0;
        record.selected = select;
        record.factsPending = true;
        record.factsUnknown = false;
        ClearPlannedChanges(record);
        if (ListItemExtras* extras = record.extras.get()) {
            extras->statusText.clear();
            extras->statusFromPreview = false;
            extras->itemDateLoaded = false;
            extras->customTextLoaded = false;
        }
    }
    m_selectedCount = select ? GetRowCount() : 0;
    ++m_selectionChangeCount;
    m_rowsMayCarryChanges = false;
    if (m_digests) {
        m_digests->Cancel();  // of the names the rows had
        m_digests->Forget();
    }
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(GetRowCount() - 1, columnCount() - 1));
        emit RowSelectionChanged(0, GetRowCount() - 1);
    }
    return true;
}

void CShellListModel::InvertSelection()
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        ListItemData& record = *m_rows[row];
        PrefetchRecordAhead(row);
        record.selected = !record.selected;
        if (!record.selected && m_rowsMayCarryChanges)
            ClearPlannedChanges(record);
    }
    m_selectedCount = GetRowCount() - m_selectedCount;
    ++m_selectionChangeCount;
    if (!m_rows.empty())
        emit RowSelectionChanged(0, GetRowCount() - 1);
}

void CShellListModel::SetRowsSelected(int first, int last, bool selected)
{
    first = std::max(first, 0);
    last = std::min(last, GetRowCount() - 1);
    for (int row = first; row <= last; ++row)
        SetSelected(*m_rows[size_t(row)], selected);
}

namespace {

// A running hash of folded units: a row whose folded name (or its start) hashes to no name's hash is no
// match, found without building its folded text.
constexpr uint64_t kFoldHashStart = 14695981039346656037ull;
uint64_t AddToFoldHash(uint64_t hash, char16_t unit)
{
    return (hash ^ unit) * 1099511628211ull;
}

// Whether the folded name, or for `partial` a start of it, may be among the names: no for most rows.
bool MayMatchFolded(const QString& name, const std::vector<qsizetype>& lengths, const QSet<uint64_t>& hashes,
                    bool partial)
{
    uint64_t hash = kFoldHashStart;
    qsizetype unit = 0;
    for (const qsizetype length : lengths) {
        if (length > name.size())
            break;
        for (; unit < length; ++unit)
            hash = AddToFoldHash(hash, FoldCaseUnit(name[unit].unicode()));
        if ((partial || length == name.size()) && hashes.contains(hash))
            return true;
    }
    return false;
}

}  // namespace

CShellListModel::NameSelectionCursor::NameSelectionCursor(const QStringList& names, bool partialNames, bool all)
    : partial(partialNames), allMatches(all)
{
    // One pass over the rows against a hash of the folded names. Folding keeps a text's length, so a row is
    // folded only when its name is as long as some name (partial: at least as long as the shortest), and then
    // only as far as the longest name reaches.
    for (const QString& name : names) {
        const QString folded = FoldCaseUnits(name);
        found.insert(folded, false);
        lengths.push_back(folded.size());
        uint64_t hash = kFoldHashStart;
        for (const QChar unit : folded)
            hash = AddToFoldHash(hash, unit.unicode());
        hashes.insert(hash);
    }
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
}

std::pair<int, int> CShellListModel::SelectByNames(const QStringList& names, bool partial, bool allMatches)
{
    NameSelectionCursor cursor(names, partial, allMatches);
    SelectByNamesStep(cursor, GetRowCount());
    return {cursor.smallest, cursor.largest};
}

bool CShellListModel::SelectByNamesStep(NameSelectionCursor& cursor, int rowBudget)
{
    const std::vector<qsizetype>& lengths = cursor.lengths;
    if (lengths.empty())
        cursor.nextRow = m_rows.size();
    const size_t end = std::min(m_rows.size(), cursor.nextRow + size_t(std::max(rowBudget, 0)));
    int first = -1;
    int last = -1;
    QString& folded = cursor.folded;  // one buffer, refilled for every row that may match
    for (size_t row = cursor.nextRow; row < end; ++row) {
        const QString& name = m_rows[row]->name;
        const bool candidate = cursor.partial ? name.size() >= lengths.front()
                                              : std::binary_search(lengths.begin(), lengths.end(), name.size());
        if (!candidate || !MayMatchFolded(name, lengths, cursor.hashes, cursor.partial))
            continue;
        folded.resize(std::min(name.size(), lengths.back()));
        char16_t* units = reinterpret_cast<char16_t*>(folded.data());
        for (qsizetype unit = 0; unit < folded.size(); ++unit)
            units[unit] = FoldCaseUnit(name[unit].unicode());
        bool matched = false;
        for (const qsizetype length : lengths) {
            if (length > folded.size())
                break;
            if (!cursor.partial && length != folded.size())
                continue;
            const auto entry = cursor.found.find(length == folded.size() ? folded : folded.left(length));
            if (entry != cursor.found.end() && (cursor.allMatches || !entry.value())) {
                entry.value() = true;
                matched = true;
            }
        }
        if (!matched)
            continue;
        SetSelected(*m_rows[row], true);
        first = first < 0 ? int(row) : first;
        last = int(row);
    }
    cursor.nextRow = std::max(cursor.nextRow, end);
    if (first >= 0) {
        cursor.smallest = cursor.smallest < 0 ? first : cursor.smallest;
        cursor.largest = last;
        emit RowSelectionChanged(first, last);
    }
    return cursor.nextRow >= m_rows.size();
}

namespace {

// A sum and an exclusive or of the addresses: the same for two lists of the same records in any order. A set
// comparison would cost a pass over scattered memory; the caller hands this list's own records. Records are
// pointers of any kind.
template <typename Records> std::pair<uintptr_t, uintptr_t> AddressPrint(const Records& records)
{
    uintptr_t sum = 0;
    uintptr_t mixed = 0;
    for (const auto& record : records) {
        const auto address = reinterpret_cast<uintptr_t>(&*record);
        sum += address;
        mixed ^= address;
    }
    return {sum, mixed};
}

}  // namespace

bool CShellListModel::PutRowsInOrder(const std::vector<ListItemData*>& records)
{
    if (m_rowsFrozen || records.size() != m_rows.size())
        return false;
    // Read in place: a copy of a million addresses would cost the window its pages' first touch.
    if (AddressPrint(m_rows) != AddressPrint(records))
        return false;
    ++m_reorderCount;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The addresses of the few records that persistent indices point at, sorted, with the index of each.
    std::vector<std::pair<uintptr_t, int>> watched;
    watched.reserve(size_t(before.size()));
    for (int index = 0; index < before.size(); ++index)
        watched.emplace_back(reinterpret_cast<uintptr_t>(m_rows[size_t(before[index].row())].get()), index);
    std::sort(watched.begin(), watched.end());
    std::vector<int> newRows(size_t(before.size()), 0);
    for (size_t row = 0; row < records.size(); ++row) {
        // Each record changes hands once: released from its old place, owned at its new one.
        std::ignore = m_rows[row].release();
        m_rows[row].reset(records[row]);
        if (watched.empty())
            continue;
        const uintptr_t address = reinterpret_cast<uintptr_t>(records[row]);
        for (auto found = std::lower_bound(watched.begin(), watched.end(), std::make_pair(address, 0));
             found != watched.end() && found->first == address; ++found)
            newRows[size_t(found->second)] = int(row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (int index = 0; index < before.size(); ++index)
        after.push_back(this->index(newRows[size_t(index)], before[index].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

bool CShellListModel::SwapRows(int a, int b)
{
    if (!IsValidRow(a) || !IsValidRow(b) || m_rowsFrozen)
        return false;
    if (a == b)
        return true;
    ++m_reorderCount;
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
    NotifyRow(a);
    NotifyRow(b);
    emit RowSelectionChanged(a, a);
    emit RowSelectionChanged(b, b);
    return true;
}

bool CShellListModel::DuplicateRow(int source, int target)
{
    if (!IsValidRow(source) || target < 0 || target > GetRowCount() || m_rowsFrozen)
        return false;
    auto copy = std::make_unique<ListItemData>(*m_rows[size_t(source)]);
    // The copy shows the status text without the bits, which no longer tell it.
    if (const QString text = copy->StatusText(); !text.isEmpty())
        copy->Extras().statusText = text;
    copy->status = 0;
    copy->selected = false;
    InsertRow(target, std::move(copy));
    return true;
}

int CShellListModel::RemoveSelectedRows()
{
    if (m_selectedCount == 0)
        return 0;
    return RemoveRowsWhere([](const ListItemData& record) { return record.selected; }, [] { return false; });
}

int CShellListModel::RemoveUnselectedRows()
{
    return RemoveRowsWhere([](const ListItemData& record) { return !record.selected; }, [] { return false; });
}

int CShellListModel::RemoveUnchangedRows()
{
    return RemoveRowsWhere([](const ListItemData& record) { return !record.IsChanged(); }, [] { return false; });
}

int CShellListModel::RemoveRowsOfGonePaths(const QStringList& paths)
{
    if (m_rowsFrozen || paths.isEmpty())
        return 0;
    const QSet<QString> gone(paths.begin(), paths.end());
    // A row is gone with its own path or with any folder above it.
    const auto isGone = [&gone](QString path) {
        while (!path.isEmpty()) {
            if (gone.contains(path))
                return true;
            const qsizetype slash = path.lastIndexOf(u'/');
            if (slash <= 0)
                return slash == 0 && gone.contains(QStringLiteral("/"));
            path.truncate(slash);
        }
        return false;
    };
    std::vector<char> flags(m_rows.size(), 0);
    int count = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (isGone(GetItemFullPath(int(row)))) {
            flags[row] = 1;
            ++count;
        }
    }
    RemoveRowsByFlags(flags, count);
    return count;
}

void CShellListModel::RemoveRowsByFlags(const std::vector<char>& remove, int count)
{
    // Every row: one reset, and the rows freed aside.
    if (count > 0 && size_t(count) == m_rows.size()) {
        DeleteAllRows();
        return;
    }
    // Few ranges: remove them bottom-up, which keeps the view's scroll place and selection. Many ranges:
    // one compaction pass, since each removal notification costs the views a pass of their own.
    constexpr int kMostRangesRemovedSingly = 32;
    std::vector<std::pair<int, int>> ranges;
    for (size_t row = 0; row < remove.size(); ++row) {
        if (!remove[row])
            continue;
        if (!ranges.empty() && ranges.back().second == int(row) - 1)
            ranges.back().second = int(row);
        else
            ranges.emplace_back(int(row), int(row));
    }
    if (ranges.empty())
        return;
    ++m_reorderCount;
    ++m_removalCount;

    for (size_t row = 0; row < remove.size(); ++row) {
        if (remove[row] && m_rows[row]->selected)
            --m_selectedCount;
    }
    std::vector<RowPointer> removed;
    removed.reserve(size_t(count));
    if (ranges.size() <= size_t(kMostRangesRemovedSingly)) {
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            const auto first = m_rows.begin() + range->first;
            const auto end = m_rows.begin() + range->second + 1;
            beginRemoveRows({}, range->first, range->second);
            std::move(first, end, std::back_inserter(removed));
            m_rows.erase(first, end);
            endRemoveRows();
        }
    } else {
        beginResetModel();
        size_t kept = 0;
        for (size_t row = 0; row < m_rows.size(); ++row) {
            if (remove[row])
                removed.push_back(std::move(m_rows[row]));
            else
                m_rows[kept++] = std::move(m_rows[row]);
        }
        m_rows.resize(kept);
        endResetModel();
    }
    DisposeRows(std::move(removed));
}
