#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

// The moves of one layout pass, applied together at the end so that the window repaints once.
// A move of a missing widget spoils the batch: the remaining moves of that pass are dropped.
class DeferredWindowPos {
public:
    ~DeferredWindowPos();

    void Begin(int windowCount);
    // False once the batch is empty.
    bool Defer(QWidget* window, int x, int y, int width, int height);
    // Applies the collected moves.
    void End();

private:
    struct Move {
        QPointer<QWidget> window;
        QRect geometry;
    };
    QList<Move> m_moves;
    bool m_active = false;
};
