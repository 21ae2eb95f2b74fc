#include "shell_list_model.h"

#include "engine/text/large_text.h"
#include "engine/text/path_parts.h"
#include "engine/text/time_conversion.h"

#include <charconv>

namespace {

// As QString::number, the cell text of the two number columns.
void AppendDecimal(QString& out, long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out += QLatin1StringView(digits, qsizetype(end - digits));
}

}  // namespace

// As GetItemFullPath, without decoding the same folder again for every row.
QString CShellListModel::RowFullPath(const ListItemData& record, FolderPathMemo& memo) const
{
    if (memo.folderPidl.isNull() || memo.folderPidl != record.FolderPidl().GetBytes()) {
        memo.folderPidl = record.FolderPidl().GetBytes();
        memo.path = record.FolderPidl().GetPath();
        if (!memo.path.isEmpty() && !memo.path.endsWith(u'/'))
            memo.path.append(u'/');
    }
    return memo.path.isEmpty() ? QString() : memo.path + record.name;
}

void CShellListModel::AppendRowLine(QString& out, int row, int mode, FolderPathMemo& memo) const
{
    const ListItemData& record = mode == 9 ? *FindRecordWithFacts(row) : *m_rows[size_t(row)];
    const QString fullPath = mode <= 2 || mode == 9 ? RowFullPath(record, memo) : QString();
    switch (mode) {
    case 1:
        // The extension is cut from the name alone: a dot in a folder name is no extension.
        out += QStringView(fullPath).left(fullPath.size() - record.name.size());
        out += GetNameWithoutExtension(record.name);
        return;
    case 2:
        out += fullPath;
        return;
    case 3:
        out += GetNameWithoutExtension(record.name);
        return;
    case 4:
        out += record.name;
        return;
    case 5:
        out += GetNameWithoutExtension(record.newName);
        return;
    case 6:
        out += record.newName;
        return;
    case 7:
        out += GetNameWithoutExtension(record.name) + u'\t' + GetNameWithoutExtension(record.newName);
        return;
    case 8:
        out += record.name + u'\t' + record.newName;
        return;
    default:
        break;
    }
    // Added piece by piece to the one text: a hundred thousand rows make no texts of their own.
    for (const QString* field : {&record.name, &record.FolderName(), &fullPath, &record.Type()}) {
        out += *field;
        out += u'\t';
    }
    out += GetItemSizeText(row);
    out += u'\t';
    for (qint64 time : {record.created, record.modified, record.accessed}) {
        if (!record.factsUnknown)
            AppendFileTimeForDisplay(out, time);
        out += u'\t';
    }
    for (int column : {ColNewLength, ColTimeTaken, ColItemDate, ColAttributes, ColTrack, ColStatus}) {
        if (column == ColNewLength || column == ColTrack)
            AppendDecimal(out, column == ColNewLength ? record.newNameLength : record.Track());
        else
            out += GetCellText(row, column);
        out += u'\t';
    }
    out += record.newName;
    if (!m_customTemplate.isEmpty()) {
        out += u'\t';
        out += GetCellText(row, ColCustom);
    }
}

QString CShellListModel::GetRowsText(int mode) const
{
    if (m_selectedCount == 0 || mode < 1 || mode > 9)
        return {};
    QString text;
    ReserveLargeText(text, qsizetype(m_selectedCount) * (mode == 9 ? 256 : 64));  // one allocation for the usual line
    if (mode == 9) {
        text += QStringLiteral("Filename\tParent Folder\tFull Path\tFile Type\tSize\tCreated\tModified\tAccessed\t"
                               "Length\tTaken (Original)\tItem Date\tAttributes\tTrack\tStatus\tNew Name");
        if (!m_customTemplate.isEmpty())
            text += QStringLiteral("\tCustom");
    }
    bool first = text.isEmpty();
    FolderPathMemo memo;
    for (int row = GetNextSelectedRow(-1); row >= 0; row = GetNextSelectedRow(row)) {
        if (!first)
            text += u'\n';
        first = false;
        AppendRowLine(text, row, mode, memo);
    }
    return text;
}
