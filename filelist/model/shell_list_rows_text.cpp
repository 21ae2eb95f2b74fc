#include "shell_list_model.h"

#include "engine/text/path_parts.h"
#include "engine/text/time_conversion.h"

namespace {

QString WithoutExtension(const QString& folderPart, const QString& name)
{
    return folderPart + GetNameWithoutExtension(name);
}

}  // namespace

QString CShellListModel::GetRowsText(int mode) const
{
    if (m_selectedCount == 0 || mode < 1 || mode > 9)
        return {};
    const bool custom = !m_customTemplate.isEmpty();
    QStringList lines;
    lines.reserve(m_selectedCount + 1);
    if (mode == 9) {
        QString header = QStringLiteral("Filename\tParent Folder\tFull Path\tFile Type\tSize\tCreated\tModified\t"
                                        "Accessed\tLength\tTaken (Original)\tItem Date\tAttributes\tTrack\tStatus\t"
                                        "New Name");
        if (custom)
            header += QStringLiteral("\tCustom");
        lines.push_back(header);
    }
    for (int row = GetNextSelectedRow(-1); row >= 0; row = GetNextSelectedRow(row)) {
        const ListItemData& record = *m_rows[size_t(row)];
        const QString fullPath = GetItemFullPath(row);
        // The extension is cut from the name alone: a dot in a folder name is no extension.
        const QString folderPart = fullPath.left(fullPath.size() - record.name.size());
        switch (mode) {
        case 1:
            lines.push_back(WithoutExtension(folderPart, record.name));
            break;
        case 2:
            lines.push_back(fullPath);
            break;
        case 3:
            lines.push_back(GetNameWithoutExtension(record.name));
            break;
        case 4:
            lines.push_back(record.name);
            break;
        case 5:
            lines.push_back(GetNameWithoutExtension(record.newName));
            break;
        case 6:
            lines.push_back(record.newName);
            break;
        case 7:
            lines.push_back(GetNameWithoutExtension(record.name) + u'\t' + GetNameWithoutExtension(record.newName));
            break;
        case 8:
            lines.push_back(record.name + u'\t' + record.newName);
            break;
        case 9: {
            QStringList fields = {record.name,
                                  record.folderName,
                                  fullPath,
                                  record.type,
                                  GetItemSizeText(row),
                                  FormatFileTimeForDisplay(record.created),
                                  FormatFileTimeForDisplay(record.modified),
                                  FormatFileTimeForDisplay(record.accessed)};
            for (int column : {ColNewLength, ColTimeTaken, ColItemDate, ColAttributes, ColTrack, ColStatus, ColNewName})
                fields.push_back(GetCellText(row, column));
            if (custom)
                fields.push_back(GetCellText(row, ColCustom));
            lines.push_back(fields.join(u'\t'));
            break;
        }
        }
    }
    return lines.join(u'\n');
}
