#pragma once

#include "filelist/model/shell_list_model.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

// Selects rows by name in slices of the window's time, so that a search through a million rows never stalls
// the window: a search that fits the first slice is done at once, a longer one once its last slice is, under
// the busy cursor meanwhile. Rows removed or reordered under a search start it again; a new search replaces
// the one under way, whose `then` is dropped.
class RowsNameSelection : public QObject {
public:
    // `then` gets the smallest and the largest row found (-1, -1 when none).
    using Then = std::function<void(int first, int last)>;

    explicit RowsNameSelection(CShellListModel& model, QObject* parent = nullptr);
    ~RowsNameSelection() override;

    void Start(const QStringList& names, bool partial, bool allMatches, Then then);
    bool IsRunning() const { return m_cursor.has_value(); }

private:
    void RunSlice();
    void SetBusy(bool busy);
    // Changes with every sort, move, removal and insertion of rows.
    std::pair<int, int> RowsShape() const;

    CShellListModel& m_model;
    QStringList m_names;
    std::optional<CShellListModel::NameSelectionCursor> m_cursor;
    Then m_then;
    std::pair<int, int> m_shapeAtStart;
    bool m_busy = false;
    QTimer m_nextSlice;
};
