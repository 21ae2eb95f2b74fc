/*
 * Stores a typed name for one row and later renames that row alone through a normal run, resetting
 * the row's shown changes when nothing was processed.
 */
#include "engine/rename/rename_run.h"

#include "filelist/model/shell_list_model.h"

void CRenameRun::SetManualRename(int row, const QString& typedName)
{
    m_manualRow = row;
    m_manualName = typedName;
}

void CRenameRun::FinishManualRename()
{
    const int row = m_manualRow;
    const QString typedName = m_manualName;
    // The stored rename is cleared before the run, so a second call renames nothing again.
    m_manualRow = -1;
    m_manualName.clear();
    if (!typedName.isEmpty() && row >= 0 && !m_busy) {
        m_list.SetItemNewName(row, typedName);
        m_list.SelectRow(row);
        m_manualAffected = true;
        RunRename(false, true);
        m_manualAffected = false;
        if (m_processedCount == 0) {
            m_list.ResetItemChanges(row);
            m_list.SetItemName(row, m_list.GetItemName(row), m_list.GetItemNameBytes(row));
        }
    }
    m_host.PostRecomputeNames();
}
