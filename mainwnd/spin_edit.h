#pragma once

#include <QLineEdit>

class QToolButton;

// A number field that keeps whatever text is typed (the criteria hold numbers as text) and steps
// its value within a range with the arrow keys, the wheel and the up-down arrows at its right edge,
// as an edit with an up-down buddy does.
class CSpinEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CSpinEdit(QWidget* parent = nullptr);

    void SetRange(int lowest, int highest);
    // Only these characters can be typed; empty allows any.
    void SetMask(const QString& characters);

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
