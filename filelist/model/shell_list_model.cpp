/*
 * Keeps the list's rows as owned records in one vector and serves them to Qt views, turning a row
 * and column into text, colour, alignment, icon or the folder and selected roles. Rows come and go
 * through InsertRows, InsertRow, DeleteRow and DeleteAllRows. These wrap each change of the vector
 * in Qt's begin/end notifications, keep the selected count, and bump the reorder and removal
 * counters that work done aside compares against. They do nothing while rows are frozen. Cell
 * changes go through NotifyCells, which emits at once or widens the open batch's rectangle until
 * EndCellUpdates emits it.
 */
#include "shell_list_model.h"

#include "app/core/system_icons.h"
#include "engine/text/text_conversion.h"
#include "property_item_date_source.h"
#include "row_disposal.h"
#include "shell_list_hidden_sweep.h"

#include <algorithm>
#include <iterator>

CShellListModel::CShellListModel(QObject* parent)
    : QAbstractTableModel(parent), m_itemDateSource(&PropertyItemDateSource())
{
    // Single-shot, so each start of the timer runs one step of the hidden sweep rather than
    // repeating on its own.
    m_hiddenSweepTurn.setSingleShot(true);
    connect(&m_hiddenSweepTurn, &QTimer::timeout, this, &CShellListModel::ContinueHiddenSweep);
    // The hidden-bit reader, the sorter and the facts mailbox each hand their answers to the
    // matching Take method.
    m_hiddenReader.Watch(this, [this] { TakeHiddenBits(); });
    m_sorter.Watch(this, [this] { TakeSortedOrders(); });
    m_factsAnswers->Watch(this, [this] { TakeFactsAnswers(); });
}

CShellListModel::~CShellListModel()
{
    // Closing with a large folder listed: the window goes away without waiting for the allocator.
    DisposeRows(std::move(m_rows));
}

int CShellListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : GetRowCount();
}

void CShellListModel::SetDisplayIcons(bool on)
{
    // An unchanged setting returns early, sparing a repaint of every row's icon.
    if (m_displayIcons == on)
        return;
    m_displayIcons = on;
    // An empty list is skipped, since the range would end at row -1.
    if (!m_rows.empty())
        emit dataChanged(index(0, ColName), index(GetRowCount() - 1, ColName), {Qt::DecorationRole});
}

int CShellListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant CShellListModel::data(const QModelIndex& index, int role) const
{
    // Rejecting bad rows here keeps every m_rows index below in bounds.
    if (!index.isValid() || !IsValidRow(index.row()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return GetCellText(index.row(), index.column());
    case Qt::ForegroundRole: {
        const QColor colour = GetCellTextColour(index.row(), index.column());
        // An invalid colour means the view's own colour, so no value is returned for it.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::TextAlignmentRole:
        // An unknown column falls to left alignment.
        return IsValidListColumn(index.column()) && ListColumns()[size_t(index.column())].alignRight
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::DecorationRole: {
        if (!m_displayIcons || index.column() != ColName)
            return {};
        const ListItemData& record = *m_rows[size_t(index.row())];
        // Folders pass the directory attribute and files pass 0, so the icon lookup can tell them
        // apart by more than the name.
        return SystemIconAt(GetSystemIconIndex(record.name, record.isFolder ? kFileAttributeDirectory : 0));
    }
    case IsFolderRole:
        return m_rows[size_t(index.row())]->isFolder;
    case IsSelectedRole:
        return m_rows[size_t(index.row())]->selected;
    default:
        return {};
    }
}

QVariant CShellListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !IsValidListColumn(section))
        return {};
    if (role == Qt::DisplayRole)
        return ListColumnTitle(section);
    if (role == Qt::TextAlignmentRole)
        return ListColumns()[size_t(section)].alignRight ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void CShellListModel::InsertRows(int row, std::vector<RowPointer>&& batch)
{
    // The batch is cleared even when refused, so the caller always gets it back empty with its
    // storage. An empty batch must not notify, since its last row would lie before its first.
    if (batch.empty() || m_rowsFrozen) {
        batch.clear();
        return;
    }
    // Example: row 10 in a 4-row list becomes 4, an append; -3 becomes 0.
    row = std::clamp(row, 0, GetRowCount());
    // Three records at row 4 announce rows 4 to 6.
    beginInsertRows({}, row, row + int(batch.size()) - 1);
    for (const RowPointer& record : batch) {
        if (record->selected)
            ++m_selectedCount;
    }
    // The move leaves the batch holding null pointers; clear keeps its capacity for reuse.
    m_rows.insert(m_rows.begin() + row, std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    batch.clear();
    endInsertRows();
}

void CShellListModel::MoveRowsToLargerTable(std::vector<RowPointer> table)
{
    // Only an empty table with more room than the current one is taken; otherwise it is dropped
    // when this returns.
    if (m_rowsFrozen || !table.empty() || table.capacity() <= m_rows.capacity())
        return;
    // The same records in the same places: no view needs telling.
    table.insert(table.end(), std::make_move_iterator(m_rows.begin()), std::make_move_iterator(m_rows.end()));
    // After the swap the old table, holding only moved-out pointers, is handed to DisposeRows.
    std::swap(table, m_rows);
    DisposeRows(std::move(table));
}

void CShellListModel::InsertRow(int row, RowPointer record)
{
    if (!record || m_rowsFrozen)
        return;
    row = std::clamp(row, 0, GetRowCount());
    // A single insert counts as a reorder, so an order computed elsewhere sees its rows as
    // shifted.
    ++m_reorderCount;
    beginInsertRows({}, row, row);
    if (record->selected)
        ++m_selectedCount;
    m_rows.insert(m_rows.begin() + row, std::move(record));
    endInsertRows();
}

void CShellListModel::DeleteAllRows()
{
    if (m_rowsFrozen)
        return;
    // Reorder for pending orders, removal for records about to be freed, and sort request so that
    // a sort on its way finds itself superseded.
    ++m_reorderCount;
    ++m_removalCount;
    ++m_sortRequest;  // a listing or a clearing: an order on its way has no rows left to order
    EndHiddenSweep();
    beginResetModel();
    // The rows leave the vector inside the reset, but their records are freed only after the views
    // have been told.
    std::vector<RowPointer> rows = std::move(m_rows);
    m_rows.clear();
    m_selectedCount = 0;
    m_rowsMayCarryChanges = false;
    endResetModel();
    // m_digests exists only once a custom column has asked for digests.
    if (m_digests) {
        m_digests->Cancel();  // the reads of the rows just gone
        m_digests->Forget();
    }
    DisposeRows(std::move(rows));
}

bool CShellListModel::DeleteRow(int row)
{
    if (!IsValidRow(row) || m_rowsFrozen)
        return false;
    ++m_reorderCount;
    ++m_removalCount;
    beginRemoveRows({}, row, row);
    // The selected count is read before erase frees the record.
    if (m_rows[size_t(row)]->selected)
        --m_selectedCount;
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

const ListItemData* CShellListModel::GetRecord(int row) const
{
    // A getter that may fill in the row's size, times and attributes on the way.
    return FindRecordWithFacts(row);
}

bool CShellListModel::CopyRowWithUnreadFacts(int row, std::vector<ListItemData>& copies) const
{
    const ListItemData* record = FindRecord(row);
    if (!record || !record->factsPending)
        return false;
    copies.emplace_back(*record);
    return true;
}

void CShellListModel::TakeItemFacts(int row, const ItemProbe& probe)
{
    ListItemData* record = FindRecord(row);
    // A row that read its own facts meanwhile is no longer pending, so the probe is dropped.
    if (!record || !record->factsPending)
        return;
    record->SetFacts(probe);
    NotifyRow(row);
}

ListItemData* CShellListModel::FindRecord(int row)
{
    return IsValidRow(row) ? m_rows[size_t(row)].get() : nullptr;
}

const ListItemData* CShellListModel::FindRecord(int row) const
{
    return IsValidRow(row) ? m_rows[size_t(row)].get() : nullptr;
}

const ListItemData* CShellListModel::FindRecordWithFacts(int row) const
{
    if (!IsValidRow(row))
        return nullptr;
    // m_rows holds pointers, so this const method can still load facts into the record.
    ListItemData* record = m_rows[size_t(row)].get();
    record->LoadFacts();
    return record;
}

ListItemData* CShellListModel::RecordForSetter(int row)
{
    if (ListItemData* record = FindRecord(row))
        return record;
    // The warning goes to the sink when one is set, else to Qt's warning log.
    const QString warning = QStringLiteral("WARNING: Invalid Item in List, Item #") + IntToString(row);
    if (m_warningSink)
        m_warningSink->ShowListWarning(warning);
    else
        qWarning("%s", qUtf8Printable(warning));
    return nullptr;
}

void CShellListModel::NotifyCells(int row, int firstColumn, int lastColumn)
{
    // With no batch open, the change is announced at once.
    if (m_cellBatchDepth == 0) {
        emit dataChanged(index(row, firstColumn), index(row, lastColumn));
        return;
    }
    // First above last marks an empty batch; the first change sets the rectangle.
    if (m_batchFirstRow > m_batchLastRow) {
        m_batchFirstRow = m_batchLastRow = row;
        m_batchFirstColumn = firstColumn;
        m_batchLastColumn = lastColumn;
        return;
    }
    // The rectangle only grows. Example: row 5 columns 2–3, then row 9 column 0, gives rows 5–9
    // and columns 0–3, unchanged cells included.
    m_batchFirstRow = std::min(m_batchFirstRow, row);
    m_batchLastRow = std::max(m_batchLastRow, row);
    m_batchFirstColumn = std::min(m_batchFirstColumn, firstColumn);
    m_batchLastColumn = std::max(m_batchLastColumn, lastColumn);
}

void CShellListModel::BeginCellUpdates()
{
    // Only the outermost Begin marks the batch empty.
    if (m_cellBatchDepth++ == 0) {
        m_batchFirstRow = 0;
        m_batchLastRow = -1;
    }
}

void CShellListModel::EndCellUpdates()
{
    // An unmatched End is ignored; an inner End only decrements the depth.
    if (m_cellBatchDepth == 0 || --m_cellBatchDepth > 0)
        return;
    // Rows may have gone while the batch was open.
    const int lastRow = std::min(m_batchLastRow, GetRowCount() - 1);
    if (m_batchFirstRow <= lastRow)
        emit dataChanged(index(m_batchFirstRow, m_batchFirstColumn), index(lastRow, m_batchLastColumn));
    m_batchFirstRow = 0;
    m_batchLastRow = -1;
}

void CShellListModel::NotifyRow(int row)
{
    NotifyCells(row, 0, kListColumnCount - 1);
}

void CShellListModel::SetChangedColour(const QColor& colour)
{
    m_changedColour = colour;
    // Only ForegroundRole changes, so views repaint colours without refetching text.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(GetRowCount() - 1, kListColumnCount - 1), {Qt::ForegroundRole});
}

void CShellListModel::SetInvalidColour(const QColor& colour)
{
    m_invalidColour = colour;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(GetRowCount() - 1, kListColumnCount - 1), {Qt::ForegroundRole});
}

void CShellListModel::SetCustomTemplate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Whitespace around the template is trimmed before comparing, so padding alone changes
    // nothing.
    if (trimmed == m_customTemplate)
        return;
    m_customTemplate = trimmed;
    // Cells expanded from the old template would otherwise stay until the folder is listed again.
    for (RowPointer& record : m_rows) {
        // Only rows with extras can hold a cached custom text.
        if (record->extras)
            record->extras->customTextLoaded = false;
    }
    if (!m_rows.empty())
        emit dataChanged(index(0, ColCustom), index(GetRowCount() - 1, ColCustom));
}

void CShellListModel::SetExtractionSwitches(bool fileProperties, bool exif)
{
    // Stored only; no cells are announced as changed.
    m_extractFileProperties = fileProperties;
    m_extractExif = exif;
}
