#pragma once

#include "list_command_host.h"
#include "rows_clipboard_copy.h"

class CShellListCtrl;

enum class RowMove { Up, Down, ToTop, ToBottom };

// The main window's commands that select, reorder, remove and copy the list's rows. The window keeps
// one for the life of the process, so the removal confirmation is asked once per process.
class ListRowCommands {
public:
    ListRowCommands(CShellListCtrl& list, IListCommandHost& host);

    void SelectAll();
    void SelectNone();
    void InvertSelection();
    void SelectFromClipboardText(const QString& text);
    void MoveSelected(RowMove move);
    void SwapRowsAndShow(int a, int b);
    void SwapSelectedPair();
    void RemoveSelectedRows();
    void ShuffleRows();
    void ShowOnlyAffected();
    void ClearList();
    void ClearUnselected();
    void CopyRowsToClipboard(int mode);

private:
    void SelectEveryRow(bool select);
    // Removes the rows `remove` picks, stopping at Escape; reports done or stopped in the status line.
    template <typename RemovePredicate> void RemoveRowsUntilEscape(RemovePredicate remove);

    CShellListCtrl& m_list;
    IListCommandHost& m_host;
    bool m_removalConfirmed = false;
    bool m_showAffectedRerunPending = false;
    RowsClipboardCopy m_copy;
};
