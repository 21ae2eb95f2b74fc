#pragma once

#include <QItemSelectionModel>

#include <utility>
#include <vector>

class CShellListModel;

// The view's selection, kept in the rows themselves: the row model is the one place that knows which
// rows are selected, so selections of any shape stay cheap (Qt's own range list slows down with the
// square of its ranges) and move with the rows when they are sorted or swapped. The view's selection
// commands arrive here and become row flags; nothing is kept in the base class.
class ShellListSelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    explicit ShellListSelectionModel(CShellListModel& rows, QObject* parent = nullptr);

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    void reset() override;

private:
    void RevertPendingSelection();

    CShellListModel& m_rows;
    // A selection still being dragged or shift-extended replaces its previous extent: the rows it
    // touched, with their state before it.
    std::vector<std::pair<int, bool>> m_pending;
};
