#pragma once

#include <QLineEdit>

// A number field that keeps whatever text is typed (the criteria hold numbers as text) and steps
// its value within a range with the arrow keys and the wheel, as an edit with an up-down buddy does.
class CSpinEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CSpinEdit(QWidget* parent = nullptr);

    void SetRange(int lowest, int highest);
    // Only these characters can be typed; empty allows any.
    void SetMask(const QString& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Step(int delta);

    int m_lowest = 0;
    int m_highest = 100;
    bool m_hasRange = false;
};
