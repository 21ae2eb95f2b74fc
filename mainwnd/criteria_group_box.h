#pragma once

#include "app/core/colours.h"

#include <QGroupBox>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;

// One criteria panel: a frame whose title is the panel's enable box (or a plain title for panels
// without one), a reset button "R" at its right, and a grid for the panel's controls. An active panel
// is drawn with its title on the highlight colour and a double frame.
class CCriteriaGroupBox : public QGroupBox {
    Q_OBJECT

public:
    // enableId 0: the panel has no enable box; resetId 0: no reset button.
    CCriteriaGroupBox(int boxId, const QString& title, int enableId, int resetId, QWidget* parent = nullptr);

    int BoxId() const { return m_boxId; }
    QCheckBox* EnableBox() const { return m_enable; }
    QToolButton* ResetButton() const { return m_reset; }
    QGridLayout* Grid() const { return m_grid; }

    void SetTitleFont(const QFont& font);
    // A small widget right after the title (the Filters panel's icon).
    void AddTitleWidget(QWidget* widget);
    void SetHighlight(bool active, COLORREF colour);
    bool IsHighlighted() const { return m_highlighted; }

private:
    int m_boxId;
    QCheckBox* m_enable = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_reset = nullptr;
    QGridLayout* m_grid;
    QHBoxLayout* m_header;
    bool m_highlighted = false;
    COLORREF m_colour = 0;
};
