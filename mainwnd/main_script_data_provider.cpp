#include "main_script_data_provider.h"

#include "app/core/clipboard_text.h"
#include "filelist/model/list_item_data.h"
#include "metadata/properties/file_properties.h"
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

#include <QMetaObject>
#include <QThread>
#include <QWidget>

namespace {

// Runs the call on the window's thread, waiting for it when the caller is another thread.
template <typename Call> void OnWindowThread(QWidget* window, Call call)
{
    if (QThread::currentThread() == window->thread())
        call();
    else
        QMetaObject::invokeMethod(window, call, Qt::BlockingQueuedConnection);
}

}  // namespace

ScriptFileTimes CMainScriptDataProvider::RowTimes(const ListItemData& row)
{
    return {row.created, row.modified, row.accessed};
}

ScriptExifValues CMainScriptDataProvider::RowExif(const ListItemData& row)
{
    ScriptExifValues values;
    values.taken = row.TimeTaken();
    if (const ListItemExtras* extras = row.FindExtras()) {
        values.aperture = extras->aperture;
        values.exposure = extras->exposureTime;
        values.exposureBias = extras->exposureBias;
        values.focalLength = extras->focalLength;
        values.comment = extras->exifComment;
        values.cameraMake = extras->cameraMake;
        values.cameraModel = extras->cameraModel;
    }
    return values;
}

int CMainScriptDataProvider::ReadFileProperty(const QString& path, const QString& key, QString& value)
{
    FilePropertyRecord record;
    const int32_t status = ::ReadFileProperty(path, key, record);
    // A property the file has no value for, or no such property, is an empty text; only a file
    // that cannot be read is a failure.
    if (status == kPropertyUnknownName)
        return kPropertyOk;
    if (status >= 0)
        value = record.displayValue;
    return status;
}

QString CMainScriptDataProvider::ClipboardText()
{
    QString text;
    OnWindowThread(m_window, [&text] { text = GetClipboardText(); });
    return text;
}

void CMainScriptDataProvider::ShowAlert(const QString& text)
{
    QWidget* window = m_window;
    OnWindowThread(window, [window, &text] { ShowSystemMessageBox(window, text, QStringLiteral("Alert"), kMbOk); });
}
