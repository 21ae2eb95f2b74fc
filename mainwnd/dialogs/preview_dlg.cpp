/*
 * Shows the rename preview as a grid whose cell texts and highlight flags are pulled from a caller
 * callback on demand; only the header names are stored. SetColumnFlags must come before
 * SetRowSource, which builds the headers from the flags and sizes the grid.
 */
#include "preview_dlg.h"

CPreviewDlg::CPreviewDlg(QWidget* parent)
    : CGridDialog(
        {QStringLiteral("预览"), 1346, 1339, QStringLiteral("预览窗口"), QStringLiteral("prev_cols"), 5, true}, parent)
{
}

CPreviewDlg::~CPreviewDlg() = default;

void CPreviewDlg::SetColumnFlags(bool showFolders, bool locationChanges)
{
    // locationChanges forces the folder flag, so the grid has three, four (Folder) or five
    // columns.
    m_showFolders = showFolders || locationChanges;
    m_locationChanges = locationChanges;
}

void CPreviewDlg::SetRowSource(int rowCount, PreviewCellCallbackFn callback, void* context)
{
    m_callback = callback;
    m_context = context;
    QStringList headers = {QStringLiteral("Current Name"), QStringLiteral("New Name"), QStringLiteral("Action")};
    if (m_locationChanges)
        headers << QStringLiteral("Current Folder") << QStringLiteral("New Folder");
    else if (m_showFolders)
        headers << QStringLiteral("Folder");
    m_header.Resize(1, int(headers.size()));
    for (int column = 0; column < headers.size(); ++column)
        m_header.SetCell(0, column, headers[column]);
    // A negative count gives an empty grid.
    rowCount = std::max(0, rowCount);
    SetUpGrid(rowCount, int(headers.size()), rowCount);
}

QString CPreviewDlg::HeaderText(int column) const
{
    return m_header.GetCell(0, column);
}

QString CPreviewDlg::CellText(int row, int column) const
{
    QString text;
    if (!m_callback)
        return text;
    int flag = 0;
    // Mode 0 asks the callback for the text; the flag is left unread.
    m_callback(text, row, column, 0, flag, m_context);
    return text;
}

bool CPreviewDlg::IsCellHighlighted(int row, int column) const
{
    if (!m_callback)
        return false;
    QString text;
    int flag = 0;
    // Mode 1 asks for flags; bit 1 marks a highlighted cell.
    m_callback(text, row, column, 1, flag, m_context);
    return (flag & 1) != 0;
}

int CPreviewDlg::CompareCells(int a, int b, int column) const
{
    // Lower-cased first, so sorting ignores case.
    return CellText(a, column).toLower().compare(CellText(b, column).toLower());
}
