#pragma once

#include "script/script_data_provider.h"

class QWidget;

// What scripts read through the main window: a row's times and EXIF values, file properties, the
// clipboard and the alert box. Scripts may run on a listing thread; the clipboard and the alert are
// then served on the UI thread while the script waits.
class CMainScriptDataProvider : public ScriptDataProvider {
public:
    explicit CMainScriptDataProvider(QWidget* window) : m_window(window) { }

    ScriptFileTimes RowTimes(const ListItemData& row) override;
    ScriptExifValues RowExif(const ListItemData& row) override;
    int ReadFileProperty(const QString& path, const QString& key, QString& value) override;
    QString ClipboardText() override;
    void ShowAlert(const QString& text) override;

private:
    QWidget* m_window;
};
