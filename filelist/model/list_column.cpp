/*
 * Holds the fixed table of the list's columns, indexed by column number, and the checks on such
 * numbers.
 */
#include "list_column.h"

const std::array<ListColumnInfo, kListColumnCount>& ListColumns()
{
    // The entries must stay in the enum's order, since ListColumns()[column] is read by number.
    // Fields run title, right alignment, width key, default width, picker width, shown on reset,
    // can hide. For example Size, at index 4, is right aligned, starts 80 wide and is shown again
    // on reset; Name and New Name alone cannot be hidden.
    static const std::array<ListColumnInfo, kListColumnCount> columns = {{
        {"名称", false, "Col Name", 250, 250, true, false},
        {"新名称", false, "Col NewName", 200, 200, true, false},
        {"子目录", false, "Col SubDir", 0, 80, false, true},
        {"类型", false, "Col Type", 0, 50, false, true},
        {"大小", true, "Col Size", 80, 80, true, true},
        {"已创建", false, "Col Created", 0, 150, false, true},
        {"修改", false, "Col Modified", 150, 150, true, true},
        {"访问", false, "Col Accessed", 0, 150, false, true},
        {"长度", true, "Col New Length", 0, 50, false, true},
        {"拍摄(原始时间)", false, "Col Time Taken", 0, 150, false, true},
        {"Item Date", false, "Col Item Date", 0, 150, false, true},
        {"属性", false, "Col Attributes", 0, 50, false, true},
        {"轨道", true, "Col MP3 Track", 0, 50, false, true},
        {"复制/移动到另一个位置", false, "Col Location", 0, 100, false, true},
        {"自定义", false, "Col Custom", 50, 100, false, true},
        {"状态", false, "Col Status", 50, 50, true, true},
    }};
    return columns;
}

QString ListColumnTitle(int column)
{
    // A number out of range gives a null string instead of indexing past the table.
    return IsValidListColumn(column) ? QString::fromUtf8(ListColumns()[size_t(column)].title) : QString();
}

bool IsValidListColumn(int column)
{
    return column >= 0 && column < kListColumnCount;
}

bool IsFactsColumn(int column)
{
    return column == ColSize || column == ColCreated || column == ColModified || column == ColAccessed
           || column == ColAttributes;
}
