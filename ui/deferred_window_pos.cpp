/*
 * Collects widget geometries between Begin and End and applies them in one pass. The destructor
 * ends any open batch, so collected moves are still applied.
 */
#include "ui/deferred_window_pos.h"

#include <QWidget>

#include <utility>

DeferredWindowPos::~DeferredWindowPos()
{
    End();
}

void DeferredWindowPos::Begin(int windowCount)
{
    m_moves.clear();
    m_moves.reserve(qMax(windowCount, 0));
    m_active = true;
}

bool DeferredWindowPos::Defer(QWidget* window, int x, int y, int width, int height)
{
    if (!m_active)
        return false;
    if (!window) {
        m_moves.clear();
        m_active = false;
        return false;
    }
    m_moves.append({window, QRect(x, y, qMax(width, 0), qMax(height, 0))});
    return true;
}

void DeferredWindowPos::End()
{
    m_active = false;
    // Taking the list out first means a setGeometry that starts a new batch cannot disturb this
    // loop; QPointer skips widgets deleted meanwhile.
    const QList<Move> moves = std::exchange(m_moves, {});
    for (const Move& move : moves) {
        if (move.window)
            move.window->setGeometry(move.geometry);
    }
}
