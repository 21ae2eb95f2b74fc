#pragma once

#include <QFrame>

#include <functional>

class QLabel;

// The help system's text popup: one help text in black on pale yellow in the default font, shown at
// a point of the screen. A click anywhere or any key closes it; a new popup replaces an open one.
class CHelpTextPopup : public QFrame {
    Q_OBJECT

public:
    // Shows the text with its top-left corner at the point, kept on that point's screen. The popup
    // deletes itself when it closes.
    static CHelpTextPopup* Show(const QString& text, const QPoint& globalPos, QWidget* parent);
    // The help line of the window's focused control at the mouse pointer: the nearest widget with a
    // control id from the focus up, its text by that id. None when that control has no text.
    static CHelpTextPopup* ShowForFocus(QWidget* window, const std::function<QString(int)>& textOf);
    // The popup that is open, or none.
    static CHelpTextPopup* Current();

    QString Text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CHelpTextPopup(const QString& text, QWidget* parent);

    QLabel* m_text;
};
