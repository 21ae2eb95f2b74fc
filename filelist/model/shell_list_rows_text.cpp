#include "shell_list_model.h"

#include "engine/text/path_parts.h"
#include "engine/text/time_conversion.h"

namespace {

const QString& TimeText(CShellListModel::TimeTexts& memo, int64_t seconds)
{
    auto found = memo.find(seconds);
    if (found == memo.end())
        found = memo.emplace(seconds, FormatFileTimeForDisplay(seconds)).first;
    return found->second;
}

}  // namespace

QString CShellListModel::GetRowLine(int row, int mode, TimeTexts& memo) const
{
    const ListItemData& record = *m_rows[size_t(row)];
    const QString fullPath = GetItemFullPath(row);
    switch (mode) {
    case 1:
        // The extension is cut from the name alone: a dot in a folder name is no extension.
        return fullPath.left(fullPath.size() - record.name.size()) + GetNameWithoutExtension(record.name);
    case 2:
        return fullPath;
    case 3:
        return GetNameWithoutExtension(record.name);
    case 4:
        return record.name;
    case 5:
        return GetNameWithoutExtension(record.newName);
    case 6:
        return record.newName;
    case 7:
        return GetNameWithoutExtension(record.name) + u'\t' + GetNameWithoutExtension(record.newName);
    case 8:
        return record.name + u'\t' + record.newName;
    default:
        break;
    }
    QStringList fields = {record.name,
                          record.folderName,
                          fullPath,
                          record.type,
                          GetItemSizeText(row),
                          TimeText(memo, record.created),
                          TimeText(memo, record.modified),
                          TimeText(memo, record.accessed)};
    for (int column : {ColNewLength, ColTimeTaken, ColItemDate, ColAttributes, ColTrack, ColStatus, ColNewName})
        fields.push_back(GetCellText(row, column));
    if (!m_customTemplate.isEmpty())
        fields.push_back(GetCellText(row, ColCustom));
    return fields.join(u'\t');
}

QString CShellListModel::GetRowsText(int mode) const
{
    if (m_selectedCount == 0 || mode < 1 || mode > 9)
        return {};
    const std::vector<int> rows = GetSelectedRows();
    QStringList lines;
    if (mode == 9) {
        QString header = QStringLiteral("Filename\tParent Folder\tFull Path\tFile Type\tSize\tCreated\tModified\t"
                                        "Accessed\tLength\tTaken (Original)\tItem Date\tAttributes\tTrack\tStatus\t"
                                        "New Name");
        if (!m_customTemplate.isEmpty())
            header += QStringLiteral("\tCustom");
        lines.push_back(header);
    }

    TimeTexts memo;  // rows often share their times, and a time text is the dearest part of a line
    lines.reserve(lines.size() + qsizetype(rows.size()));
    for (int row : rows)
        lines.push_back(GetRowLine(row, mode, memo));
    return lines.join(u'\n');
}
