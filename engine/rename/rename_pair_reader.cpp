/*
 * Turns a planned row into a RENAMEPAIR, keeping the native folder path keyed by the folder pidl's
 * bytes so that rows of one folder in a row compute it once. Read also fills the old name, while
 * ReadPlan leaves it empty.
 */
#include "engine/rename/rename_pair_reader.h"

#include "filelist/model/shell_list_model.h"
#include "platform/name_bytes.h"

#include <utility>

RenamePairReader::RenamePairReader(const CShellListModel& list, QByteArray newLocation)
    : m_list(list), m_newLocation(std::move(newLocation)), m_anyNewLocation(!m_newLocation.isEmpty())
{
}

bool RenamePairReader::Read(const PlannedRow& planned, RENAMEPAIR& pair)
{
    if (!ReadPlan(planned, pair))
        return false;
    pair.oldName = m_list.GetItemNameBytes(planned.row);
    return true;
}

bool RenamePairReader::ReadPlan(const PlannedRow& planned, RENAMEPAIR& pair)
{
    const CShellPidl* folderPidl = m_list.GetItemFolderPidl(planned.row);
    if (!folderPidl)
        return false;
    // A new pidl recomputes the path and adds a trailing "/", and an empty path stays cached so
    // later rows of that folder fail at once.
    if (folderPidl->GetBytes() != m_lastFolderPidl) {
        m_lastFolderPidl = folderPidl->GetBytes();
        m_folder = folderPidl->GetNativePath();
        if (!m_folder.isEmpty() && !m_folder.endsWith('/'))
            m_folder.append('/');
    }
    if (m_folder.isEmpty())
        return false;  // not a file-system item
    pair.row = planned.row;
    pair.sourceFolder = m_folder;
    pair.oldName.clear();
    // The run's location overrides the source folder, and the row's own script location overrides
    // both, with "\" turned to "/".
    pair.targetFolder = m_newLocation.isEmpty() ? m_folder : m_newLocation;
    pair.hasNewLocation = !m_newLocation.isEmpty();
    if (!planned.newLocation.isEmpty()) {
        pair.targetFolder = NameBytes(QString(planned.newLocation).replace(u'\\', u'/'));
        pair.hasNewLocation = true;
        // Also set by the constructor when the run has its own location.
        m_anyNewLocation = true;
    }
    pair.newName = planned.newName;
    pair.takenDate = 0;
    pair.isFolder = m_list.IsItemFolder(planned.row);
    return true;
}
