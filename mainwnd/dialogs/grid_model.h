#pragma once

#include <QAbstractTableModel>
#include <QTimer>

#include <vector>

// What a grid dialog tells its grid; rows are data rows, without the header.
class IGridSource {
public:
    virtual ~IGridSource() = default;
    virtual QString HeaderText(int column) const = 0;
    virtual QString CellText(int row, int column) const = 0;
    // Whether the cell is drawn on the highlight background.
    virtual bool IsCellHighlighted(int, int) const { return false; }
    // <0, 0 or >0 as row a's cell sorts before, with or after row b's.
    virtual int CompareCells(int a, int b, int column) const = 0;
};

// A read-only table that asks its source for every cell it shows, so no text is copied into it.
// Sorting reorders an index of the source's rows. Many rows reach the view in batches, one a turn of the
// event loop: the view's books on a million rows at once would hold the window. Until the last batch, the
// rows shown are the first of the order, and sorting orders all of them.
class CGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CGridModel(const IGridSource& source, QObject* parent = nullptr);
    ~CGridModel() override;

    void Reset(int rowCount, int columnCount);
    // The source is going away: from now on every cell is empty.
    void Detach();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    QString Text(int row, int column) const;
    // Rows are still to reach the view.
    bool IsShowingRows() const { return m_shown < m_order.size(); }

private:
    void ShowMoreRows();

    const IGridSource* m_source;
    std::vector<int> m_order;
    size_t m_shown = 0;  // the rows the view has been told of
    int m_columns = 0;
    QTimer m_moreRows;
};
