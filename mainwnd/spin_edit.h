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

    // Wide enough for the widest value of the range beside the arrows, so the field never shows a
    // part of the number that applies.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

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
