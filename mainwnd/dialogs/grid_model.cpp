/*
 * A read-only table model that asks an IGridSource for each cell and reaches the source's rows
 * through the index vector m_order. Reset fills that vector with 0..n-1, tells the view of at most
 * one batch of rows, and starts a zero-interval single-shot timer; ShowMoreRows then adds one
 * batch each turn of the event loop until every row is shown. sort reorders the whole vector,
 * shown or not. data and Text turn a view row into a source row through m_order, so highlights and
 * texts follow the sort. Detach drops the source and every row, so the view asks for nothing more.
 */
#include "grid_model.h"

#include "ui/colour_ref.h"

#include <QFont>

#include <algorithm>
#include <numeric>

namespace {

constexpr COLORREF kHighlightBackground = 0xF0F8FF;
constexpr COLORREF kEvenRowBackground = 0xF7F7F9;
constexpr COLORREF kHeaderBackground = 0xDEE6DB;
// Rows the view takes in one turn of the event loop: its books cost it a few milliseconds for these.
constexpr size_t kRowsShownPerTurn = 16384;

}  // namespace

CGridModel::CGridModel(const IGridSource& source, QObject* parent) : QAbstractTableModel(parent), m_source(&source)
{
    // Single-shot with a zero interval, so each batch waits for the next turn of the event loop;
    // ShowMoreRows starts the timer again while rows remain.
    m_moreRows.setSingleShot(true);
    m_moreRows.setInterval(0);
    connect(&m_moreRows, &QTimer::timeout, this, &CGridModel::ShowMoreRows);
}

CGridModel::~CGridModel() = default;

void CGridModel::Detach()
{
    beginResetModel();
    // The timer stops before the source is dropped, so no batch can arrive for a source that is
    // gone.
    m_moreRows.stop();
    m_source = nullptr;
    m_order.clear();
    m_shown = 0;
    m_columns = 0;
    endResetModel();
}

void CGridModel::Reset(int rowCount, int columnCount)
{
    beginResetModel();
    // A negative count becomes an empty table instead of a huge size_t.
    m_order.resize(size_t(std::max(0, rowCount)));
    std::iota(m_order.begin(), m_order.end(), 0);
    // Only the first batch is announced at once; with 40000 rows m_shown starts at 16384.
    m_shown = std::min(m_order.size(), kRowsShownPerTurn);
    m_columns = std::max(0, columnCount);
    endResetModel();
    if (IsShowingRows())
        m_moreRows.start();
}

void CGridModel::ShowMoreRows()
{
    // m_shown never passes m_order.size(), so this subtraction cannot wrap; zero means everything
    // is already shown.
    const size_t more = std::min(m_order.size() - m_shown, kRowsShownPerTurn);
    if (more == 0)
        return;
    // The new rows follow the shown ones: with 16384 shown and 16384 more, rows 16384..32767 are
    // inserted.
    beginInsertRows({}, int(m_shown), int(m_shown + more) - 1);
    m_shown += more;
    endInsertRows();
    if (IsShowingRows())
        m_moreRows.start();
}

int CGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_shown);
}

int CGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QString CGridModel::Text(int row, int column) const
{
    // Rows not yet shown and out-of-range columns read as empty; after Detach m_shown is 0, so
    // every cell is empty.
    if (row < 0 || row >= int(m_shown) || column < 0 || column >= m_columns)
        return {};
    // The view row is mapped through m_order, so a sorted view still asks the source for its own
    // row numbers.
    return m_source->CellText(m_order[size_t(row)], column);
}

QVariant CGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return Text(index.row(), index.column());
    case Qt::BackgroundRole:
        // The source is asked with its own row, so a highlight stays with its row after a sort.
        if (m_source->IsCellHighlighted(m_order[size_t(index.row())], index.column()))
            return ToQColor(kHighlightBackground);
        // The grid's rows 2, 4, 6, ... count the header as row 0.
        if ((index.row() + 1) % 2 == 0)
            return ToQColor(kEvenRowBackground);
        return {};
    case Qt::ForegroundRole:
        // The grid's light faces are its own whatever the palette: so is the text on them.
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers get nothing: rows have no header text.
    if (orientation != Qt::Horizontal || !m_source)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_source->HeaderText(section);
    case Qt::BackgroundRole:
        return ToQColor(kHeaderBackground);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void CGridModel::sort(int column, Qt::SortOrder order)
{
    // Out-of-range columns and a detached model leave the order as it is.
    if (!m_source || column < 0 || column >= m_columns)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const bool ascending = order == Qt::AscendingOrder;
    // The whole order is sorted, including rows the view has not been told of yet, so the shown
    // rows become the first of the new order. Descending tests comparison > 0 instead of
    // reversing, so equal rows keep their earlier order either way.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int comparison = m_source->CompareCells(a, b, column);
        return ascending ? comparison < 0 : comparison > 0;
    });
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
