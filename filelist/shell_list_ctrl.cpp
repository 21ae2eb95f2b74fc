/*
 * Shows the shell list model as a table whose row selection lives in the model, with column widths
 * and order kept in a profile, header-click sorting and find-by-name. A selection model built on
 * the model replaces the view's own. Mouse presses are handled here so that Shift ranges, Control
 * deselection and the collapse of a multi-row selection on release all follow the model.
 * SetupColumns reads the layout; SaveColumnLayout, also run by the destructor, writes it back
 * unless TakeColumnLayoutSave has detached the profile.
 */
#include "shell_list_ctrl.h"

#include "app/core/dpi_scale.h"
#include "platform/profile_store.h"
#include "shell_list_selection_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {

const QString kLayoutSection = QStringLiteral("Main Window");
// Least width for a column that cannot be hidden.
constexpr int kNarrowestNameColumn = 20;

QString OrderKey(int position)
{
    return QStringLiteral("列 %1").arg(position);
}

// Sorts a copy; true only when it holds each of 0 to size-1 exactly once, so {2,0,1} passes and
// {0,0,2} fails.
bool IsColumnPermutation(std::vector<int> order)
{
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != int(i))
            return false;
    }
    return true;
}

}  // namespace

CShellListCtrl::CShellListCtrl(QWidget* parent) : CFileDropListCtrl(parent), m_delegate(this)
{
    m_model.SetWarningSink(this);
    setModel(&m_model);
    setItemDelegate(&m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitRowsToFont();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);

    // setSelectionModel does not delete the model it replaces, so the old one is deleted here.
    QItemSelectionModel* previous = selectionModel();
    setSelectionModel(new ShellListSelectionModel(m_model, this));
    delete previous;
    connect(&m_model, &CShellListModel::RowSelectionChanged, viewport(), qOverload<>(&QWidget::update));
    // Stored rows mean nothing after a reset, so the anchor and any pending collapse are dropped.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_anchorRow = -1;
        m_collapseRow = -1;
    });
    // A header click sorts at once, flipping the direction when the column is already the sort
    // column.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SetSortColumn(column, true, true, true); });
}

CShellListCtrl::~CShellListCtrl()
{
    SaveColumnLayout();
}

void CShellListCtrl::SetupColumns(ProfileStore* profile)
{
    m_profile = profile;
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < kListColumnCount; ++column) {
        const ListColumnInfo& info = ListColumns()[size_t(column)];
        // A stored width overrides the scaled default; width 0 registers the column as hidden,
        // with its picker width instead.
        int width = DpiScaleX(info.defaultWidth);
        if (profile)
            width = int(profile->integer(kLayoutSection, QString::fromUtf8(info.widthKey), width));
        if (!info.canHide)
            width = std::max(width, kNarrowestNameColumn);
        width = std::max(width, 0);
        header->resizeSection(column, width);
        RegisterColumn(column, width > 0, info.resetShows, info.canHide,
                       width > 0 ? width : DpiScaleX(info.pickerWidth));
    }

    std::vector<int> order = GetColumnOrderArray();
    if (profile) {
        std::vector<int> stored;
        stored.reserve(order.size());
        // A missing key keeps the default order's column for that position.
        for (int position = 0; position < int(order.size()); ++position)
            stored.push_back(int(profile->integer(kLayoutSection, OrderKey(position), order[size_t(position)])));
        // An order that is not a permutation of the columns would lose some of them: keep the default.
        if (IsColumnPermutation(stored))
            order = stored;
    }
    SetColumnOrderArray(order);
}

void CShellListCtrl::SaveColumnLayout() const
{
    if (m_profile)
        m_profile->writeIntegers(kLayoutSection, ColumnLayout());
}

// Detaches the profile so the destructor writes nothing, and hands the layout to the caller.
std::vector<std::pair<QString, qint64>> CShellListCtrl::TakeColumnLayoutSave()
{
    m_profile = nullptr;
    return ColumnLayout();
}

std::vector<std::pair<QString, qint64>> CShellListCtrl::ColumnLayout() const
{
    std::vector<std::pair<QString, qint64>> layout;
    const QHeaderView* header = horizontalHeader();
    for (int column = 0; column < kListColumnCount && column < header->count(); ++column) {
        // A hidden column saves width 0, which SetupColumns reads back as hidden.
        const int width = header->isSectionHidden(column) ? 0 : header->sectionSize(column);
        layout.emplace_back(QString::fromUtf8(ListColumns()[size_t(column)].widthKey), width);
    }
    const std::vector<int> order = GetColumnOrderArray();
    for (size_t position = 0; position < order.size(); ++position)
        layout.emplace_back(OrderKey(int(position)), order[position]);
    return layout;
}

void CShellListCtrl::SetSortColumn(int column, bool ascending, bool toggle, bool sortNow)
{
    if (!IsValidListColumn(column))
        column = 0;
    const int current = m_model.GetSortColumn();
    bool newAscending = ascending;
    // Before any sort the indicator is turned on and the given direction used; afterwards, toggle
    // on the current column flips the model's direction instead.
    if (current < 0)
        horizontalHeader()->setSortIndicatorShown(true);
    else if (column == current && toggle)
        newAscending = !m_model.GetSortAscending();
    m_model.SetSortState(column, newAscending);
    horizontalHeader()->setSortIndicator(column, newAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (sortNow)
        m_model.SortItems();
}

std::pair<int, int> CShellListCtrl::SelectByNames(const QStringList& names, bool partial, bool allMatches, bool scroll)
{
    const std::pair<int, int> found = m_model.SelectByNames(names, partial, allMatches);
    if (scroll)
        ShowFoundRows(found.first, found.second);
    return found;
}

void CShellListCtrl::SelectByNamesInSteps(const QStringList& names, bool partial, bool allMatches, bool scroll,
                                          RowsNameSelection::Then then)
{
    m_nameSelection.Start(names, partial, allMatches, [this, scroll, then = std::move(then)](int first, int last) {
        if (scroll)
            ShowFoundRows(first, last);
        if (then)
            then(first, last);
    });
}

void CShellListCtrl::ShowFoundRows(int first, int last)
{
    if (first < 0)
        return;
    const int top = rowAt(0);
    const int bottom = rowAt(viewport()->height() - 1);
    // rowAt gives -1 below the last row, so a short list counts its bottom as open. Only a found
    // range not wholly in view scrolls, placing the first row at the top.
    const bool bothVisible = top >= 0 && first >= top && (bottom < 0 || last <= bottom);
    if (!bothVisible)
        scrollTo(m_model.index(first, 0), QAbstractItemView::PositionAtTop);
}

bool CShellListCtrl::SwapRows(int a, int b)
{
    // Focus is read before the swap: focus on a follows it to b, while focus on b is cleared
    // rather than moved.
    const int focus = GetFocusRow();
    if (!m_model.SwapRows(a, b))
        return false;
    if (focus == a)
        SetFocusRow(b);
    else if (focus == b && a != b)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return true;
}

void CShellListCtrl::ScrollRowIntoView(int row)
{
    if (m_model.IsValidRow(row))
        scrollTo(m_model.index(row, 0), QAbstractItemView::EnsureVisible);
}

void CShellListCtrl::SetFocusRow(int row)
{
    if (m_model.IsValidRow(row))
        selectionModel()->setCurrentIndex(m_model.index(row, 0), QItemSelectionModel::NoUpdate);
}

int CShellListCtrl::GetFocusRow() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int CShellListCtrl::GetColumnCount() const
{
    return horizontalHeader()->count();
}

void CShellListCtrl::clearSelection()
{
    // The view's own clear would leave the model's selection untouched, so the model's selection
    // is emptied instead.
    m_model.SelectAllRows(false);
}

void CShellListCtrl::SetUseSystemColours(bool use)
{
    m_delegate.SetUseSystemColours(use);
    viewport()->update();
}

void CShellListCtrl::ShowListWarning(const QString& text)
{
    // Plain text, so names in the warning are never read as markup.
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void CShellListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    m_collapseRow = -1;
    // Right, middle and empty-area presses keep the base view's behaviour.
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        CFileDropListCtrl::mousePressEvent(event);
        return;
    }
    const int row = index.row();
    if (modifiers == Qt::ShiftModifier) {
        // The range from the anchor and nothing else, also after Control clicks.
        int anchor = m_model.IsValidRow(m_anchorRow) ? m_anchorRow : GetFocusRow();
        if (anchor < 0)
            anchor = row;
        const QItemSelection range(m_model.index(std::min(anchor, row), 0), m_model.index(std::max(anchor, row), 0));
        selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        SetFocusRow(row);
        event->accept();
        return;
    }
    m_anchorRow = row;
    // A plain press on one of several selected rows keeps them all for a drag; release cuts the
    // selection to this row if the mouse hardly moved.
    if (modifiers == Qt::NoModifier && m_model.GetSelectedCount() > 1 && m_model.IsRowSelected(row)) {
        m_collapseRow = row;
        m_collapsePress = event->position().toPoint();
        SetFocusRow(row);
        event->accept();
        return;
    }
    // The view decides a Control click from its own selection, which stays empty here: the rows keep it.
    if (modifiers == Qt::ControlModifier && m_model.IsRowSelected(row)) {
        m_model.DeselectRow(row);
        SetFocusRow(row);
        event->accept();
        return;
    }
    CFileDropListCtrl::mousePressEvent(event);
}

void CShellListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = std::exchange(m_collapseRow, -1);
    const QPoint at = event->position().toPoint();
    // Only a left release on the pressed row, within the drag distance, collapses the selection; a
    // drag or a move to another row keeps it.
    if (row >= 0 && event->button() == Qt::LeftButton && rowAt(at.y()) == row
        && (at - m_collapsePress).manhattanLength() < QApplication::startDragDistance()) {
        selectionModel()->select(m_model.index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        SetFocusRow(row);
    }
    CFileDropListCtrl::mouseReleaseEvent(event);
}

void CShellListCtrl::keyPressEvent(QKeyEvent* event)
{
    // The base view moves focus first, so any key without Shift makes the new focus row the anchor
    // that later Shift clicks start from.
    CFileDropListCtrl::keyPressEvent(event);
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchorRow = GetFocusRow();
}

void CShellListCtrl::changeEvent(QEvent* event)
{
    CFileDropListCtrl::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowsToFont();
}

void CShellListCtrl::FitRowsToFont()
{
    // Rerun on font change so rows keep four pixels beyond the font height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void CShellListCtrl::OnAfterReset()
{
    emit RecomputeNamesRequested();
}
