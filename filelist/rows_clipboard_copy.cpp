#include "rows_clipboard_copy.h"

#include "app/core/clipboard_text.h"

#include <QElapsedTimer>

namespace {

// A slice leaves the window most of a frame; the clock is read once per batch of rows.
constexpr int kSliceMs = 8;
constexpr int kRowsPerBatch = 512;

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
    while (!done && clock.elapsed() < kSliceMs)
        done = m_model.AppendRowsBytes(*m_cursor, m_text, &m_uris, kRowsPerBatch);
    if (!done) {
        m_nextSlice.start();
        return;
    }
    m_cursor.reset();
    if (!m_text.isEmpty())
        CopyNameBytesToClipboard(m_text, m_uris);
    m_text = QByteArray();
    m_uris = QByteArray();
}
