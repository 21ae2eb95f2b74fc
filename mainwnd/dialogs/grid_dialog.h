#pragma once

#include "grid_model.h"

#include "dialog_profile.h"
#include <QDialog>

#include <QString>

class CGridModel;
class ProfileStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The resizable dialogs that show a table: a grid over a virtual model, a total label, buttons that
// size the columns, a find field and a close button. The window placement and the column widths
// are kept in the profile.
class CGridDialog : public QDialog, protected IGridSource {
    Q_OBJECT

public:
    struct Layout {
        QString title;
        int gridId = 0;
        int closeId = 0;
        QString placementSection;  // the window placement's profile section
        QString widthsValue;  // value of the column widths in "Settings"
        int savedWidthCount = 0;  // numbers in that value
        bool renameButton = false;  // the preview's button 1334 that closes with OK
    };

    CGridDialog(const Layout& layout, QWidget* parent);
    ~CGridDialog() override;

    // The profile that keeps placement and widths; without one the user's profile is opened.
    void SetProfileStore(ProfileStore* profile);

    QTableView* Grid() const { return m_grid; }
    CGridModel* Model() const { return m_model; }

    // Selects the next cell that holds the find field's text, after the focus cell.
    void Find();
    // Copies the selected cells: tabs between cells, line ends between rows.
    void CopySelection() const;
    // Sizes each column to its header and at most `maxRows` data rows (all when negative).
    void AutoSizeColumns(int maxRows);
    // Columns share the grid's width, at least 20 pixels each, the last one taking the rest.
    void FitColumns();

    void done(int result) override;

protected:
    // Fills the grid once the derived dialog knows its rows: the total label shows `total`.
    void SetUpGrid(int rowCount, int columnCount, int total);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ProfileStore& profile() { return m_profile.Get(); }
    void loadColumnWidths();
    void saveColumnWidths();
    void restorePlacement();
    // Auto-sized columns wider than the grid: the dialog grows within the screen, and what still does not
    // fit is taken from the widest columns, whose texts are then shortened in the middle.
    void fitAutoSizedColumns();
    // The width that shows the column's header whole.
    int headerWidth(int column) const;
    int measuredWidth(const QString& text, const QFontMetrics& metrics) const;

    Layout m_layout;
    QTableView* m_grid = nullptr;
    CGridModel* m_model = nullptr;
    QLabel* m_total = nullptr;
    QLineEdit* m_findText = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    DialogProfile m_profile;
    bool m_saved = false;
    bool m_autoSized = false;  // the columns were sized to their texts, not restored
    bool m_placementRestored = false;
};
