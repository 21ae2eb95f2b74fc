#include "rows_clipboard_copy.h"

#include "app/core/clipboard_text.h"

#include <QElapsedTimer>

namespace {

// A slice leaves the window most of a frame; the clock is read once per batch of rows.
constexpr int kSliceMs = 8;
constexpr int kRowsPerBatch = 64;

// Room for the whole text, guessed from what the first rows took, so that it is taken once: growing a
// text of many megabytes copies it, a stall of its own.
void ReserveForAll(QByteArray& text, int taken, int all)
{
    if (taken > 0 && text.capacity() < text.size() * qsizetype(all) / taken)
        text.reserve(text.size() * qsizetype(all) / taken * 21 / 20 + 4096);
}

}  // namespace

RowsClipboardCopy::RowsClipboardCopy(const CShellListModel& model, QObject* parent) : QObject(parent), m_model(model)
{
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &RowsClipboardCopy::RunSlice);
}

std::pair<int, int> RowsClipboardCopy::RowsShape() const
{
    return {m_model.GetReorderCount(), m_model.GetRowCount()};
}

void RowsClipboardCopy::Start(int mode)
{
    m_nextSlice.stop();
    m_cursor.emplace(mode);
    m_text = QByteArray();
    m_uris = QByteArray();
    m_shapeAtStart = RowsShape();
    RunSlice();
}

void RowsClipboardCopy::RunSlice()
{
    if (!m_cursor)
        return;
    if (RowsShape() != m_shapeAtStart) {
        Start(m_cursor->mode);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    while (!done && clock.elapsed() < kSliceMs) {
        done = m_model.AppendRowsBytes(*m_cursor, m_text, &m_uris, kRowsPerBatch);
        if (m_cursor->taken == kRowsPerBatch) {
            ReserveForAll(m_text, m_cursor->taken, m_model.GetSelectedCount());
            ReserveForAll(m_uris, m_cursor->taken, m_model.GetSelectedCount());
        }
    }
    if (!done) {
        m_nextSlice.start();
        return;
    }
    m_cursor.reset();
    // A guess too large gives its rest back (shrinking moves nothing).
    m_text.squeeze();
    m_uris.squeeze();
    if (!m_text.isEmpty())
        CopyNameBytesToClipboard(m_text, m_uris);
    m_text = QByteArray();
    m_uris = QByteArray();
}
