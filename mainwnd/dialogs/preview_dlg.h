#pragma once

#include "grid_dialog.h"
#include "string_table.h"

#include "engine/rename/rename_host.h"

// The rename preview: one row per item to rename, asked of the caller cell by cell. OK (the
// rename button) tells the caller to rename now.
class CPreviewDlg : public CGridDialog {
    Q_OBJECT

public:
    explicit CPreviewDlg(QWidget* parent = nullptr);
    ~CPreviewDlg() override;

    // showFolders adds "Folder"; locationChanges (which implies it) "Current Folder" and "New Folder".
    void SetColumnFlags(bool showFolders, bool locationChanges);
    void SetRowSource(int rowCount, PreviewCellCallbackFn callback, void* context);

protected:
    QString HeaderText(int column) const override;
    QString CellText(int row, int column) const override;
    bool IsCellHighlighted(int row, int column) const override;
    int CompareCells(int a, int b, int column) const override;

private:
    StringTable m_header;
    bool m_showFolders = false;
    bool m_locationChanges = false;
    PreviewCellCallbackFn m_callback = nullptr;
    void* m_context = nullptr;
};
