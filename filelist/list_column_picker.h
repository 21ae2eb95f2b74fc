#pragma once

#include <QTableView>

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

    void RegisterColumn(int column, bool visible, bool defaultVisible, bool canHide, int width);
    bool ShowColumn(int column, bool show);
    void AutoSizeColumn(int column, bool useHeader);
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

    std::vector<ColumnState> m_states;
    std::vector<ColumnState> m_defaultStates;
    bool m_movingSection = false;
};
