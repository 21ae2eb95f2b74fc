/*
 * Maps control ids to the one-line help texts of two dialogs, and returns an empty string for any
 * id without one.
 */
#include "dialog_help_texts.h"

#include <QHash>

QString DialogControlHelpText(int controlId)
{
    // The table is built once, on the first call.
    static const QHash<int, QString> lines = {
        {1, QStringLiteral("接受并关闭此对话框。")},
        {2, QStringLiteral("关闭此对话框，不做任何更改。")},
        {5, QStringLiteral("不重命名，先预览选中项目的新名称。")},
        {1080, QStringLiteral("取消选中后，重命名之前不再显示此警告。")},
        {1258, QStringLiteral("浏览并选择一个文件夹。")},
        {2022, QStringLiteral("要跳转到的文件夹的路径。")},
    };
    return lines.value(controlId);
}
