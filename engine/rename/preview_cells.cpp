/*
 * The preview dialog asks for its cell texts row by row through a plain function pointer.
 * ShowPreviewDialog points the run at the caller's pairs while the dialog runs, and
 * PreviewCellCallback turns the context back into the run. GetPreviewCellText then builds each
 * cell from that row's pair and from the list's change flags for the pair's row.
 */
#include "engine/rename/rename_run.h"

#include "filelist/model/shell_list_model.h"
#include "platform/name_bytes.h"

bool CRenameRun::ShowPreviewDialog(const std::vector<RENAMEPAIR>& pairs, bool subfoldersListed, bool locationChanges)
{
    m_previewPairs = &pairs;
    m_previewSubfolders = subfoldersListed;
    // Folder columns are asked for when any pair changes location or subfolders are listed.
    const bool accepted = m_host.RunPreviewDialog(int(pairs.size()), PreviewCellCallback, this,
                                                  locationChanges || subfoldersListed, locationChanges);
    // The pairs belong to the caller, so the pointer is cleared here and any later cell request
    // gets empty text.
    m_previewPairs = nullptr;
    return accepted;
}

QString CRenameRun::GetPreviewCellText(QString& text, int row, int column, int queryKind, int& flag) const
{
    text.clear();
    if (!m_previewPairs || row < 0 || row >= int(m_previewPairs->size()))
        return text;
    const RENAMEPAIR& pair = (*m_previewPairs)[size_t(row)];
    // Query kind 1 asks only whether the row is a folder, answered through `flag`, and leaves the
    // text empty.
    if (queryKind == 1) {
        flag = pair.isFolder ? 1 : 0;
        return text;
    }
    const bool sameFolder = pair.sourceFolder == pair.targetFolder;
    switch (column) {
    case 0:
        text = NameText(pair.oldName);
        break;
    case 1:
        text = m_list.IsItemNameChanged(pair.row) ? pair.newName : QStringLiteral("Same");
        break;
    case 2:
        if (m_list.IsItemNameChanged(pair.row))
            text += QStringLiteral("Name Change - ");
        if (m_list.IsItemAttributesChanged(pair.row))
            text += QStringLiteral("Attr. Change - ");
        if (m_list.IsItemTimeChanged(pair.row))
            text += QStringLiteral("Timestamp Change - ");
        if (m_list.HasItemNewLocation(pair.row))
            text += QStringLiteral("Location Change - ");
        // Drops the last " - ", so name and timestamp changes give "Name Change - Timestamp
        // Change". With no flag set the text stays empty.
        text.chop(3);
        break;
    case 3:
        // Source folder is filled only when the item leaves its folder or subfolders are listed.
        if (!sameFolder || m_previewSubfolders)
            text = NameText(pair.sourceFolder);
        break;
    case 4:
        if (!sameFolder)
            text = NameText(pair.targetFolder);
        else if (m_previewSubfolders)
            text = QStringLiteral("Same");
        break;
    default:
        break;
    }
    return text;
}

QString PreviewCellCallback(QString& text, int row, int column, int queryKind, int& flag, void* context)
{
    if (!context) {
        text.clear();
        return text;
    }
    return static_cast<const CRenameRun*>(context)->GetPreviewCellText(text, row, column, queryKind, flag);
}
