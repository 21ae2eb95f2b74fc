#pragma once

#include "filelist/model/shell_list_model.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <optional>
#include <utility>

// Copies the selected rows to the clipboard in slices of the window's time, so that a copy of a
// million rows never stalls the window: what fits the first slice is on the clipboard at once, a
// larger copy once its last slice is done. The text held meanwhile is the text copied, nothing more.
// Rows removed or reordered under a copy start it again; a new copy replaces the one under way.
class RowsClipboardCopy : public QObject {
public:
    explicit RowsClipboardCopy(const CShellListModel& model, QObject* parent = nullptr);

    void Start(int mode);
    bool IsRunning() const { return m_cursor.has_value(); }

private:
    void RunSlice();
    // Changes with every sort, move, removal and insertion of rows.
    std::pair<int, int> RowsShape() const;

    const CShellListModel& m_model;
    std::optional<CShellListModel::RowsCopyCursor> m_cursor;
    QByteArray m_text;
    QByteArray m_uris;
    std::pair<int, int> m_shapeAtStart;
    QTimer m_nextSlice;
};
