/*
 * Opens a recently used favourites file. A path that is not a regular file gets an error box and
 * false; any other path is loaded and its stored folder selected.
 */
#include "quillmark_app.h"

#include "quillmark_dlg.h"

#include "platform/file_read.h"
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

bool CQuillmarkApp::OpenDocumentFile(CQuillmarkDlg& window, const QString& path)
{
    if (!IsRegularFile(path)) {
        ShowSystemMessageBox(&window, QStringLiteral("打开最近使用过的收藏有一个错误"), QStringLiteral("Quillmark"),
                             kMbOk);
        return false;
    }
    window.LoadFavourites(path, true);
    return true;
}
