/*
 * Runs a name search over the model's rows in slices, each stepping the cursor in batches of 1024
 * rows until done or 8 ms pass, with a zero-interval single-shot timer queuing the next slice.
 * Start saves the names, a new cursor, the callback and the rows' shape, then runs the first slice
 * at once; a changed shape restarts the search. The busy cursor goes up only after a slice ends
 * unfinished and comes down at the end or on destruction.
 */
#include "rows_name_selection.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

// A slice leaves the window most of a frame; the clock is read once per batch of rows.
constexpr int kNameSearchSliceMs = 8;
constexpr int kNameSearchRowsPerBatch = 1024;

}  // namespace

RowsNameSelection::RowsNameSelection(CShellListModel& model, QObject* parent) : QObject(parent), m_model(model)
{
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &RowsNameSelection::RunSlice);
}

RowsNameSelection::~RowsNameSelection()
{
    SetBusy(false);
}

std::pair<int, int> RowsNameSelection::RowsShape() const
{
    return {m_model.GetReorderCount(), m_model.GetRowCount()};
}

void RowsNameSelection::Start(const QStringList& names, bool partial, bool allMatches, Then then)
{
    m_nextSlice.stop();
    m_names = names;
    m_cursor.emplace(names, partial, allMatches);
    m_then = std::move(then);
    m_shapeAtStart = RowsShape();
    RunSlice();
}

void RowsNameSelection::SetBusy(bool busy)
{
    if (busy == m_busy || !qApp)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void RowsNameSelection::RunSlice()
{
    if (!m_cursor)
        return;
    if (RowsShape() != m_shapeAtStart) {
        Start(m_names, m_cursor->partial, m_cursor->allMatches, std::move(m_then));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    while (!done && clock.elapsed() < kNameSearchSliceMs)
        done = m_model.SelectByNamesStep(*m_cursor, kNameSearchRowsPerBatch);
    if (!done) {
        SetBusy(true);
        m_nextSlice.start();
        return;
    }
    const std::pair<int, int> found {m_cursor->smallest, m_cursor->largest};
    m_cursor.reset();
    m_names.clear();
    SetBusy(false);
    // m_then is emptied before the call, so a callback that starts a new search keeps that
    // search's callback.
    if (const Then then = std::exchange(m_then, nullptr))
        then(found.first, found.second);
}
