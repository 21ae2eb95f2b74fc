#pragma once

#include "ui/mask_edit.h"

class QToolButton;

// A number field of the criteria panels: a masked edit (the criteria hold numbers as text) that
// steps its value within a range with the arrow keys, the wheel and the up-down arrows at its right
// edge, as an edit with an up-down buddy does.
class CSpinEdit : public CMaskEdit {
    Q_OBJECT

public:
    explicit CSpinEdit(QWidget* parent = nullptr);

    void SetRange(int lowest, int highest);

    // The arrows sit over the field's right end: they cost the panels no width.
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int delta);
    QToolButton* AddArrow(Qt::ArrowType type, int delta);
    void PlaceArrows();

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_lowest = 0;
    int m_highest = 100;
    bool m_hasRange = false;
};
