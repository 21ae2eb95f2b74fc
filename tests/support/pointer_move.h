#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The pointer moves onto the widget, as the window system reports a move: through its window, so that the
// widget is entered and hovered (a move aimed at the widget itself only places the cursor). It comes from a
// pixel away: Qt drops a move to where the pointer already is, as an earlier test may have left it.
inline void MovePointerOnto(QWidget* widget, const QPoint& at = QPoint(5, 5))
{
    QWidget* window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, at - QPoint(1, 1)));
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, at));
}
