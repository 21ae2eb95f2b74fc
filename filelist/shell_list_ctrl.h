#pragma once

#include "file_drop_list.h"
#include "model/shell_list_model.h"
#include "rows_name_selection.h"
#include "shell_list_delegate.h"

#include <QStringList>

#include <utility>
#include <vector>

class ProfileStore;

// The main window's file list: the row model `CShellListModel` shown with column picking and drops.
// Row reads and changes go to Model() under the names every subsystem uses; this class adds what only
// a view can do: header arrows, scrolling to found rows, the focus row, the saved column layout.
class CShellListCtrl : public CFileDropListCtrl, private IListWarningSink {
    Q_OBJECT

public:
    explicit CShellListCtrl(QWidget* parent = nullptr);
    ~CShellListCtrl() override;

    CShellListModel& Model() { return m_model; }
    const CShellListModel& Model() const { return m_model; }

    // Widths and display order from the profile's "Main Window" section; saved there again when the
    // list is destroyed. A null profile gives the defaults and saves nothing.
    void SetupColumns(ProfileStore* profile);
    void SaveColumnLayout() const;
    // The values SaveColumnLayout would write to that section, for an owner that writes them itself;
    // the list's destruction then saves nothing.
    std::vector<std::pair<QString, qint64>> TakeColumnLayoutSave();

    void SetSortColumn(int column, bool ascending, bool toggle, bool sortNow);
    std::pair<int, int> SelectByNames(const QStringList& names, bool partial, bool allMatches, bool scroll);
    // The same in slices of the window's time (RowsNameSelection); `then` follows the scroll.
    void SelectByNamesInSteps(const QStringList& names, bool partial, bool allMatches, bool scroll,
                              RowsNameSelection::Then then = nullptr);
    bool IsSelectingByNames() const { return m_nameSelection.IsRunning(); }
    // Exchanges two rows; row b takes row a's focus.
    bool SwapRows(int a, int b);
    void ScrollRowIntoView(int row);
    void SetFocusRow(int row);
    int GetFocusRow() const;
    int GetColumnCount() const;
    // Hides the base's, which does nothing once the base holds no selection of its own.
    void clearSelection();
    void SetUseSystemColours(bool use);

signals:
    // The column picker's reset asks the owner to compute the new names again.
    void RecomputeNamesRequested();

protected:
    void OnAfterReset() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitRowsToFont();
    // Unless both lie in view, scrolls so that the block found starts at the top.
    void ShowFoundRows(int first, int last);
    std::vector<std::pair<QString, qint64>> ColumnLayout() const;
    void ShowListWarning(const QString& text) override;

    CShellListModel m_model;
    ShellListDelegate m_delegate;
    RowsNameSelection m_nameSelection {m_model};
    ProfileStore* m_profile = nullptr;
    // Where a Shift+click's range starts: the row last clicked without Shift, or the focus row
    // after a key moved it.
    int m_anchorRow = -1;
    // A plain press on a row of a multi-selection keeps the selection, so that a drag of it is seen
    // as one; the release without a drag then selects that row alone.
    int m_collapseRow = -1;
    QPoint m_collapsePress;
};
