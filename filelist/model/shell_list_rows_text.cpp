/*
 * Builds clipboard text from the selected rows, one line per row, in one of nine numbered modes.
 * AppendRowsBytes walks the selection through a cursor in batches of at most rowBudget rows,
 * writing a header first in mode 9, turning each line from AppendRowLine into bytes and, in mode
 * 2, also collecting file URIs. The cursor's memo lets RowFullPath reuse one decoded folder path
 * across rows of the same folder. GetRowsBytes covers the whole selection in one call.
 */
#include "shell_list_model.h"

#include "app/core/clipboard_text.h"
#include "engine/text/path_parts.h"
#include "engine/text/time_conversion.h"
#include "platform/name_bytes.h"

#include <charconv>
#include <limits>

namespace {

// As QString::number, the cell text of the two number columns.
void AppendDecimal(QString& out, long long value)
{
    // Twenty-four chars fit any long long's digits and sign; to_chars writes no terminator, so the
    // length comes from the returned pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out += QLatin1StringView(digits, qsizetype(end - digits));
}

}  // namespace

// As GetItemFullPath, without decoding the same folder again for every row.
QString CShellListModel::RowFullPath(const ListItemData& record, FolderPathMemo& memo) const
{
    // A null memo means nothing is cached yet; two rows of one folder decode it only once.
    if (memo.folderPidl.isNull() || memo.folderPidl != record.FolderPidl().GetBytes()) {
        memo.folderPidl = record.FolderPidl().GetBytes();
        memo.path = record.FolderPidl().GetPath();
        if (!memo.path.isEmpty() && !memo.path.endsWith(u'/'))
            memo.path.append(u'/');
    }
    // An empty folder path gives an empty full path, not the bare name.
    return memo.path.isEmpty() ? QString() : memo.path + record.name;
}

void CShellListModel::AppendRowLine(QString& out, int row, int mode, FolderPathMemo& memo) const
{
    const ListItemData& record = mode == 9 ? *FindRecordWithFacts(row) : *m_rows[size_t(row)];
    // Only modes 1, 2 and 9 print the full path, so the others skip the folder decode.
    const QString fullPath = mode <= 2 || mode == 9 ? RowFullPath(record, memo) : QString();
    const bool tabbed = mode >= 7;
    switch (mode) {
    // Example: full path /a.b/c.txt with name c.txt keeps /a.b/ and gives /a.b/c.
    case 1:
        // The extension is cut from the name alone: a dot in a folder name is no extension.
        AppendClipboardField(
            out, fullPath.left(fullPath.size() - record.name.size()) + GetNameWithoutExtension(record.name), false);
        return;
    case 2:
        AppendClipboardField(out, fullPath, false);
        return;
    case 3:
        AppendClipboardField(out, GetNameWithoutExtension(record.name), false);
        return;
    case 4:
        AppendClipboardField(out, record.name, false);
        return;
    case 5:
        AppendClipboardField(out, GetNameWithoutExtension(record.NewName()), false);
        return;
    case 6:
        AppendClipboardField(out, record.NewName(), false);
        return;
    case 7:
        AppendClipboardField(out, GetNameWithoutExtension(record.name), tabbed);
        out += u'\t';
        AppendClipboardField(out, GetNameWithoutExtension(record.NewName()), tabbed);
        return;
    case 8:
        AppendClipboardField(out, record.name, tabbed);
        out += u'\t';
        AppendClipboardField(out, record.NewName(), tabbed);
        return;
    default:
        break;
    }
    // Mode 9 lands here and writes every column in the order of its header.
    for (const QString* field : {&record.name, &record.FolderName(), &fullPath, &record.Type()}) {
        AppendClipboardField(out, *field, tabbed);
        out += u'\t';
    }
    out += GetItemSizeText(row);
    out += u'\t';
    for (qint64 time : {record.created, record.modified, record.accessed}) {
        // Unknown facts leave the times blank, but their tabs still keep later fields under their
        // headings.
        if (!record.factsUnknown)
            AppendFileTimeForDisplay(out, time);
        out += u'\t';
    }
    for (int column : {ColNewLength, ColTimeTaken, ColItemDate, ColAttributes, ColTrack, ColStatus}) {
        if (column == ColNewLength || column == ColTrack)
            AppendDecimal(out, column == ColNewLength ? record.newNameLength : record.Track());
        else
            AppendClipboardField(out, GetCellText(row, column), tabbed);
        out += u'\t';
    }
    AppendClipboardField(out, record.NewName(), tabbed);
    // Written only when a template is set, matching the optional Custom heading.
    if (!m_customTemplate.isEmpty()) {
        out += u'\t';
        AppendClipboardField(out, GetCellText(row, ColCustom), tabbed);
    }
}

bool CShellListModel::AppendRowsBytes(RowsCopyCursor& cursor, QByteArray& text, QByteArray* uris, int rowBudget) const
{
    const int mode = cursor.mode;
    // With nothing selected or an unknown mode, nothing is written and the copy counts as done.
    if (m_selectedCount == 0 || mode < 1 || mode > 9)
        return true;
    // The header is written only on a cursor's first call.
    if (!cursor.started) {
        cursor.started = true;
        if (mode == 9) {
            text += "Filename\tParent Folder\tFull Path\tFile Type\tSize\tCreated\tModified\tAccessed\t"
                    "Length\tTaken (Original)\tItem Date\tAttributes\tTrack\tStatus\tNew Name";
            if (!m_customTemplate.isEmpty())
                text += "\tCustom";
        }
    }
    for (int count = 0; count < rowBudget; ++count) {
        const int row = GetNextSelectedRow(cursor.lastRow);
        if (row < 0)
            return true;
        // In mode 9 the first row also needs a newline, to end the header line.
        if (cursor.lastRow >= 0 || mode == 9)
            text += '\n';
        cursor.lastRow = row;
        ++cursor.taken;
        cursor.line.clear();
        AppendRowLine(cursor.line, row, mode, cursor.memo);
        text += NameBytes(cursor.line);
        // In mode 2, each URI line ends with CRLF.
        if (uris && mode == 2) {
            *uris += FileUrlOf(RowFullPath(*m_rows[size_t(row)], cursor.memo)).toLatin1();
            *uris += "\r\n";
        }
    }
    // False means the budget ran out with rows left; the caller resumes later with the same
    // cursor.
    return GetNextSelectedRow(cursor.lastRow) < 0;
}

QByteArray CShellListModel::GetRowsBytes(int mode) const
{
    RowsCopyCursor cursor(mode);
    QByteArray text;
    // With the budget at the largest int, one call takes every selected row.
    AppendRowsBytes(cursor, text, nullptr, std::numeric_limits<int>::max());
    return text;
}

QString CShellListModel::GetRowsText(int mode) const
{
    return NameText(GetRowsBytes(mode));
}
