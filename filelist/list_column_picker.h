#pragma once

#include <QTableView>
#include <QTimer>

#include <vector>

class QMenu;

// A report-style list whose columns the user hides and shows from a menu on the column header. Hidden
// columns stand at the front of the display order with no width.
class CListCtrl_Column_Picker : public QTableView {
    Q_OBJECT

public:
    struct ColumnState {
        bool visible = true;
        int width = 0;  // restored when the column is shown again
        bool canHide = true;
    };

    explicit CListCtrl_Column_Picker(QWidget* parent = nullptr);
    ~CListCtrl_Column_Picker() override;

    void RegisterColumn(int column, bool visible, bool defaultVisible, bool canHide, int width);
    bool ShowColumn(int column, bool show);
    // Column -1 sizes every column, a few in each turn of the event loop under the busy cursor: each takes
    // a thousand rows' texts. What fits the first turn is done at once.
    void AutoSizeColumn(int column, bool useHeader);
    bool IsAutoSizing() const { return m_autoSizeNext >= 0; }
    bool BuildColumnMenu(QMenu& menu);
    void HandleColumnMenuCommand(int id);

    // A hidden column keeps no width, whatever the caller asks.
    void SetColumnWidth(int column, int width);
    std::vector<int> GetColumnOrderArray() const;
    void SetColumnOrderArray(const std::vector<int>& order);
    bool IsColumnShown(int column) const;
    int GetRegisteredColumnCount() const { return int(m_states.size()); }
    const ColumnState& GetColumnState(int column) const { return m_states[size_t(column)]; }

protected:
    virtual void OnAfterReset() { }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowHeaderMenu(const QPoint& position);
    void OnSectionMoved(int column, int oldPosition, int newPosition);
    std::vector<bool> VisibleFlags() const;
    bool IsColumnEmptyInView(int column) const;
    void AutoSizeOneColumn(int column, bool useHeader);
    void AutoSizeSlice();

    std::vector<ColumnState> m_states;
    std::vector<ColumnState> m_defaultStates;
    bool m_movingSection = false;
    int m_autoSizeNext = -1;  // the next column of an autosize of all in slices, -1 none
    bool m_autoSizeUseHeader = false;
    bool m_autoSizeBusy = false;  // the busy cursor is shown
    QTimer m_autoSizeTimer;
};
