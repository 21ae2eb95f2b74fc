/*
 * Turns the view's selection commands into selected flags on the rows of the row model, so that
 * nothing is stored in the base class. A command that carries Current marks a selection still
 * being extended: it first undoes the rows the previous such command touched, from m_pending, then
 * records each row it changes with its earlier state. Clear unselects every row first. After a
 * change, RowSelectionChanged is emitted over the span of the ranges given.
 */
#include "shell_list_selection_model.h"

#include "model/shell_list_model.h"

ShellListSelectionModel::ShellListSelectionModel(CShellListModel& rows, QObject* parent)
    : QItemSelectionModel(&rows, parent), m_rows(rows)
{
}

void ShellListSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // An invalid index becomes an empty selection, so Clear and the undo of a pending extent still
    // happen.
    select(index.isValid() ? QItemSelection(index, index) : QItemSelection(), command);
}

void ShellListSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (command == NoUpdate)
        return;
    if (command & Clear) {
        m_pending.clear();
        m_rows.SelectAllRows(false);
    } else if (command & Current) {
        RevertPendingSelection();
    } else {
        // A command without Current ends any pending extent, so a later one can no longer undo
        // those rows.
        m_pending.clear();
    }
    if (!(command & (Select | Deselect | Toggle)))
        return;

    int first = m_rows.GetRowCount();
    int last = -1;
    for (const QItemSelectionRange& range : selection) {
        // Ranges are clipped to the rows that exist, so out-of-range parts are skipped.
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < m_rows.GetRowCount(); ++row) {
            const bool before = m_rows.IsRowSelected(row);
            bool after = before;
            if (command & Toggle)
                after = !before;
            else
                after = (command & Select) != 0;
            if (command & Current)
                m_pending.emplace_back(row, before);
            m_rows.SetRowsSelected(row, row, after);
        }
        // The span for the signal uses the ranges as given, not clipped.
        first = std::min(first, range.top());
        last = std::max(last, range.bottom());
    }
    if (last >= first)
        emit m_rows.RowSelectionChanged(first, last);
}

void ShellListSelectionModel::RevertPendingSelection()
{
    // Newest first, so a row recorded twice ends with the state it had before the first record.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
        m_rows.SetRowsSelected(it->first, it->first, it->second);
    m_pending.clear();
}

void ShellListSelectionModel::clear()
{
    m_pending.clear();
    m_rows.SelectAllRows(false);
    // Also drops the current index, which the base holds.
    clearCurrentIndex();
}

void ShellListSelectionModel::reset()
{
    // A model reset after a compaction keeps the surviving rows' selection.
    m_pending.clear();
    QItemSelectionModel::reset();
}
