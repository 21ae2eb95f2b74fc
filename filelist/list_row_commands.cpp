/*
 * Carries out the main window's row commands on the list control's model, and asks the host
 * whether a listing is busy, for the removal confirmation, for Escape and for the status line. The
 * commands that remove or shuffle many rows first try the shared list mutex and drop the command
 * at once when another holder has it. Removal that Escape can stop turns off view updates and lets
 * the model poll Escape between rows. Show-only-affected may run twice: once to ask the host to
 * select all and recompute, then again to remove the rows.
 */
#include "list_row_commands.h"

#include "engine/text/text_splitting.h"
#include "model/list_mutex.h"
#include "shell_list_ctrl.h"
#include "wait_cursor.h"

#include <mutex>

namespace {

QStringList SplitClipboardNames(const QString& text)
{
    // CRLF is tried first because a CRLF text also contains LF: splitting "a\r\nb" on LF would
    // leave "a\r" as a name.
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        if (text.contains(QLatin1String(lineBreak)))
            return SplitString(text, QLatin1String(lineBreak));
    }
    // With no line break at all, the whole text is passed with an empty separator.
    return SplitString(text, QString());
}

}  // namespace

ListRowCommands::ListRowCommands(CShellListCtrl& list, IListCommandHost& host)
    : m_list(list), m_host(host), m_copy(list.Model())
{
}

void ListRowCommands::SelectEveryRow(bool select)
{
    if (m_host.IsListingBusy())
        return;
    const WaitCursor wait;
    m_list.Model().SelectAllRows(select);
    m_host.UpdateItemCounts();
    m_host.SetStatusMessage(QString());
}

void ListRowCommands::SelectAll()
{
    SelectEveryRow(true);
}

void ListRowCommands::SelectNone()
{
    SelectEveryRow(false);
}

void ListRowCommands::InvertSelection()
{
    m_list.Model().InvertSelection();
}

void ListRowCommands::SelectFromClipboardText(const QString& text)
{
    // The selection is cleared first so that only the clipboard's names end up selected; the
    // callback puts the focus on the first row it reports.
    m_list.Model().SelectAllRows(false);
    m_list.SelectByNamesInSteps(SplitClipboardNames(text), true, true, true,
                                [&list = m_list](int first, int) { list.SetFocusRow(first); });
}

void ListRowCommands::MoveSelected(RowMove move)
{
    const int row = m_list.Model().GetSingleSelection();
    // A negative row means no single selected row, and nothing moves.
    if (row < 0)
        return;
    switch (move) {
    case RowMove::Up:
        SwapRowsAndShow(row, row - 1);
        break;
    case RowMove::Down:
        SwapRowsAndShow(row, row + 1);
        break;
    case RowMove::ToTop:
        // To the top swaps rather than shifts: with rows A B C D and C selected, the result is C B
        // A D.
        SwapRowsAndShow(row, 0);
        break;
    case RowMove::ToBottom:
        SwapRowsAndShow(row, m_list.Model().GetRowCount() - 1);
        break;
    }
}

void ListRowCommands::SwapRowsAndShow(int a, int b)
{
    // Equal rows, such as To the top on row 0, need neither a swap nor a scroll.
    if (a == b)
        return;
    if (m_list.SwapRows(a, b))
        m_list.ScrollRowIntoView(b);
}

void ListRowCommands::SwapSelectedPair()
{
    if (m_list.Model().GetSelectedCount() != 2)
        return;
    // Starting from -1 gives the first selected row, and starting from that row gives the second.
    const int first = m_list.Model().GetNextSelectedRow(-1);
    SwapRowsAndShow(first, m_list.Model().GetNextSelectedRow(first));
}

void ListRowCommands::RemoveSelectedRows()
{
    if (m_list.Model().GetSelectedCount() == 0)
        return;
    // The question is asked only until it is answered with OK once; Cancel leaves the flag false,
    // so the next removal asks again.
    if (!m_removalConfirmed) {
        if (!m_host.ConfirmRemoveFromList(
                QStringLiteral("从列表中删除所选项目。 \r\n\r\n注意：不会从磁盘中删除对象，只是从此列表中删除。\r\n\r\n"
                               "要从磁盘中删除，请右键单击对象，然后在菜单中选择“删除”。")))
            return;
        m_removalConfirmed = true;
    }
    const WaitCursor wait;
    m_list.Model().RemoveSelectedRows();
    m_host.UpdateItemCounts();
}

void ListRowCommands::ShuffleRows()
{
    // try_to_lock keeps the window's thread from waiting on the mutex: when another holder has it,
    // the command is simply dropped.
    const std::unique_lock<std::mutex> lock(g_listMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_host.IsListingBusy())
        return;
    m_list.Model().ShuffleRows();
}

template <typename RemovePredicate> void ListRowCommands::RemoveRowsUntilEscape(RemovePredicate remove)
{
    // Waiting for the key to go up first keeps an Escape still held from an earlier action from
    // stopping the removal at its first row.
    m_host.WaitForEscapeRelease();
    bool stopped = false;
    // Updates stay off while many rows go, so the view does not repaint for each; they are on
    // again before the counts change.
    m_list.setUpdatesEnabled(false);
    m_list.Model().RemoveRowsWhere(remove, [&] {
        // Once set, stopped stays true, so every later poll tells the model to stop without asking
        // the host again.
        if (!stopped && m_host.IsEscapePressed()) {
            m_host.WaitForEscapeRelease();
            stopped = true;
        }
        return stopped;
    });
    m_list.setUpdatesEnabled(true);
    m_host.UpdateItemCounts();
    m_host.SetStatusMessage(stopped ? QStringLiteral("已停止") : QStringLiteral("完成。"));
}

void ListRowCommands::ShowOnlyAffected()
{
    const std::unique_lock<std::mutex> lock(g_listMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_host.IsListingBusy())
        return;
    m_host.SetStatusMessage(QStringLiteral("选择项目...按 ESC 取消。"));
    // The pending flag breaks the loop: on the posted rerun, if nothing is selected even then, it
    // goes on to remove rows instead of posting once more.
    if (m_list.Model().GetSelectedCount() == 0 && !m_showAffectedRerunPending) {
        // New names exist for selected rows only: select all, recompute, then come back.
        m_showAffectedRerunPending = true;
        m_host.PostSelectAllRecomputeAndShowAffected();
        return;
    }
    m_showAffectedRerunPending = false;
    // Kept are the rows with a new name, time, attributes or a planned location; all others go.
    RemoveRowsUntilEscape([](const ListItemData& record) { return !record.IsChanged(); });
}

void ListRowCommands::ClearList()
{
    if (m_host.IsListingBusy())
        return;
    m_list.Model().DeleteAllRows();
    m_host.UpdateItemCounts();
    m_host.SetStatusMessage(QString());
}

void ListRowCommands::ClearUnselected()
{
    const std::unique_lock<std::mutex> lock(g_listMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_host.IsListingBusy())
        return;
    m_host.SetStatusMessage(QStringLiteral("清除项目...按 ESC 取消。"));
    // Rows not selected are removed; selected ones stay.
    RemoveRowsUntilEscape([](const ListItemData& record) { return !record.selected; });
}

void ListRowCommands::CopyRowsToClipboard(int mode)
{
    m_copy.Start(mode);
}
