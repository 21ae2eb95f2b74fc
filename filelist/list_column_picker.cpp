/*
 * A table view whose columns the user can hide and show from a header context menu, with
 * per-column state (visible, remembered width, may hide) kept next to a copy of the registered
 * defaults for the reset entry. Showing or hiding first rewrites the header's visual order with
 * the helpers of column_picker_order, then changes the section. Dragging a shown column is clamped
 * by ClampDropPosition, and m_movingSection keeps the view's own moves from being clamped again.
 * Autosizing every column runs in timed slices on a zero-interval timer, with the wait cursor up
 * until the last slice.
 */
#include "list_column_picker.h"

#include "column_picker_order.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace {

// A hidden column remembers at least this width, so showing it again never gives a sliver.
constexpr int kSmallestRememberedWidth = 10;
// Also the header's minimum section size; a remembered width of 5 or less is shown as 5.
constexpr int kNarrowShownWidth = 5;
// A slice of an autosize leaves the window most of a frame.
constexpr int kAutoSizeSliceMs = 8;

}  // namespace

CListCtrl_Column_Picker::CListCtrl_Column_Picker(QWidget* parent) : QTableView(parent)
{
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setMinimumSectionSize(kNarrowShownWidth);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &CListCtrl_Column_Picker::ShowHeaderMenu);
    connect(header, &QHeaderView::sectionMoved, this, &CListCtrl_Column_Picker::OnSectionMoved);
    m_autoSizeTimer.setSingleShot(true);
    // Zero interval: the next slice runs once the event loop has handled what is pending.
    m_autoSizeTimer.setInterval(0);
    connect(&m_autoSizeTimer, &QTimer::timeout, this, &CListCtrl_Column_Picker::AutoSizeSlice);
}

CListCtrl_Column_Picker::~CListCtrl_Column_Picker()
{
    // The override cursor is stacked, so a view destroyed mid-autosize must pop the one it pushed.
    if (m_autoSizeBusy)
        QApplication::restoreOverrideCursor();
}

void CListCtrl_Column_Picker::RegisterColumn(int column, bool visible, bool defaultVisible, bool canHide, int width)
{
    // Columns must be registered once each as 0, 1, 2…; a repeated or out-of-order call is
    // ignored.
    if (column != int(m_states.size()))
        return;  // once each, in column order
    m_states.push_back({visible, width, canHide});
    m_defaultStates.push_back({defaultVisible, width, canHide});
    if (!visible) {
        horizontalHeader()->hideSection(column);
        return;
    }
    // A column registered visible whose section has no width is hidden through ShowColumn, which
    // remembers the registered width (at least 10); a column that may not hide stays as it is.
    if (horizontalHeader()->sectionSize(column) < 1) {
        m_states.back().visible = true;
        ShowColumn(column, false);
    }
}

bool CListCtrl_Column_Picker::IsColumnShown(int column) const
{
    return column >= 0 && size_t(column) < m_states.size() && m_states[size_t(column)].visible;
}

std::vector<bool> CListCtrl_Column_Picker::VisibleFlags() const
{
    std::vector<bool> visible;
    for (const ColumnState& state : m_states)
        visible.push_back(state.visible);
    return visible;
}

bool CListCtrl_Column_Picker::ShowColumn(int column, bool show)
{
    if (column < 0 || size_t(column) >= m_states.size())
        return false;
    ColumnState& state = m_states[size_t(column)];
    // False when hiding is refused (column may not hide, or is already hidden); showing an already
    // shown column is a success that changes nothing.
    if (!show && (!state.canHide || !state.visible))
        return false;
    if (show && state.visible)
        return true;

    // Painting is off while order and size change together, so no in-between layout is drawn.
    setUpdatesEnabled(false);
    const std::vector<int> order = GetColumnOrderArray();
    SetColumnOrderArray(show ? OrderAfterShowing(order, column) : OrderAfterHiding(order, column));
    QHeaderView* header = horizontalHeader();
    if (show) {
        state.visible = true;
        header->showSection(column);
        header->resizeSection(column, state.width < kNarrowShownWidth + 1 ? kNarrowShownWidth : state.width);
    } else {
        int width = header->sectionSize(column);
        // Example: a section dragged to 0 remembers the default width; one at 4 remembers 10.
        if (width == 0)
            width = m_defaultStates[size_t(column)].width;
        state.visible = false;
        state.width = std::max(width, kSmallestRememberedWidth);
        header->hideSection(column);
    }
    setUpdatesEnabled(true);
    viewport()->update();
    return true;
}

void CListCtrl_Column_Picker::AutoSizeColumn(int column, bool useHeader)
{
    if (!model())
        return;
    if (column >= 0) {
        AutoSizeOneColumn(column, useHeader);
        return;
    }
    // A negative column restarts the run at column 0 with the new flag; if slices are already
    // scheduled, the pending timer carries on from there instead of a second chain starting.
    const bool wasRunning = IsAutoSizing();
    m_autoSizeNext = 0;
    m_autoSizeUseHeader = useHeader;
    if (!wasRunning)
        AutoSizeSlice();
}

void CListCtrl_Column_Picker::AutoSizeSlice()
{
    QElapsedTimer clock;
    clock.start();
    const int columns = model() ? model()->columnCount() : 0;
    // The clock is checked before each column, so every slice sizes at least one; e.g. 30 columns
    // at 1 ms each take about four slices.
    while (m_autoSizeNext >= 0 && m_autoSizeNext < columns && clock.elapsed() < kAutoSizeSliceMs)
        AutoSizeOneColumn(m_autoSizeNext++, m_autoSizeUseHeader);
    if (m_autoSizeNext >= 0 && m_autoSizeNext < columns) {
        // The cursor is pushed once per run and popped once when the run ends.
        if (!m_autoSizeBusy) {
            m_autoSizeBusy = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        m_autoSizeTimer.start();
        return;
    }
    m_autoSizeNext = -1;
    if (std::exchange(m_autoSizeBusy, false))
        QApplication::restoreOverrideCursor();
}

void CListCtrl_Column_Picker::AutoSizeOneColumn(int column, bool useHeader)
{
    // Measuring a column takes a thousand rows' texts; a hidden one keeps its width anyway.
    if (!IsColumnShown(column))
        return;
    int width = sizeHintForColumn(column);
    // A column with nothing to show would shrink to its padding and pass for hidden.
    if (useHeader || IsColumnEmptyInView(column))
        width = std::max(width, horizontalHeader()->sectionSizeHint(column));
    SetColumnWidth(column, width);
}

bool CListCtrl_Column_Picker::IsColumnEmptyInView(int column) const
{
    // The rows in view are the ones the content width was measured on.
    const int top = std::max(rowAt(0), 0);
    // rowAt gives -1 below the last row, so a short list is checked to its end; with no rows the
    // loop is skipped and the column counts as empty.
    int bottom = rowAt(viewport()->height() - 1);
    if (bottom < 0)
        bottom = model()->rowCount() - 1;
    for (int row = top; row <= bottom; ++row) {
        if (!model()->index(row, column).data(Qt::DisplayRole).toString().isEmpty())
            return false;
    }
    return true;
}

void CListCtrl_Column_Picker::SetColumnWidth(int column, int width)
{
    if (IsColumnShown(column))
        horizontalHeader()->resizeSection(column, width);
}

std::vector<int> CListCtrl_Column_Picker::GetColumnOrderArray() const
{
    const QHeaderView* header = horizontalHeader();
    std::vector<int> order;
    order.reserve(size_t(header->count()));
    for (int position = 0; position < header->count(); ++position)
        order.push_back(header->logicalIndex(position));
    return order;
}

// Positions are filled left to right, so each move leaves the already placed columns where they
// are; an index the header lacks gives -1 and is skipped.
void CListCtrl_Column_Picker::SetColumnOrderArray(const std::vector<int>& order)
{
    QHeaderView* header = horizontalHeader();
    m_movingSection = true;
    for (size_t position = 0; position < order.size(); ++position) {
        const int from = header->visualIndex(order[position]);
        if (from >= 0 && from != int(position))
            header->moveSection(from, int(position));
    }
    m_movingSection = false;
}

bool CListCtrl_Column_Picker::BuildColumnMenu(QMenu& menu)
{
    if (!model())
        return false;
    const int count = int(m_states.size());
    for (int column = 0; column < count; ++column) {
        if (!m_states[size_t(column)].canHide)
            continue;
        // Each action carries its column as data; the separator, reset and show-all entries carry
        // count, count+1 and count+2 so HandleColumnMenuCommand tells them apart.
        const QString title = model()->headerData(column, Qt::Horizontal).toString().left(511);
        QAction* action = menu.addAction(title);
        action->setData(column);
        action->setCheckable(true);
        action->setChecked(m_states[size_t(column)].visible);
    }
    menu.addSeparator()->setData(count);
    menu.addAction(QStringLiteral("重置"))->setData(count + 1);
    menu.addAction(QStringLiteral("显示全部"))->setData(count + 2);
    return true;
}

void CListCtrl_Column_Picker::HandleColumnMenuCommand(int id)
{
    const int count = int(m_states.size());
    if (id >= 0 && id < count) {
        ShowColumn(id, !m_states[size_t(id)].visible);
    } else if (id == count + 1) {
        // Widths are set before ShowColumn, so a column shown now uses its default width and one
        // left hidden keeps the default for later.
        for (int column = 0; column < count; ++column) {
            // A column that stays visible keeps its present width; one shown now takes the default.
            m_states[size_t(column)].width = m_defaultStates[size_t(column)].width;
            ShowColumn(column, m_defaultStates[size_t(column)].visible);
        }
        // The separator's id, count, falls through and does nothing.
        OnAfterReset();
    } else if (id == count + 2) {
        for (int column = 0; column < count; ++column)
            ShowColumn(column, true);
    }
}

void CListCtrl_Column_Picker::ShowHeaderMenu(const QPoint& position)
{
    QMenu menu(this);
    if (!BuildColumnMenu(menu))
        return;
    // exec blocks until a choice; a dismissed menu returns null and nothing is done.
    if (QAction* chosen = menu.exec(horizontalHeader()->mapToGlobal(position)))
        HandleColumnMenuCommand(chosen->data().toInt());
}

void CListCtrl_Column_Picker::OnSectionMoved(int column, int, int newPosition)
{
    // Moves made by the view itself and drags of hidden columns are not clamped.
    if (m_movingSection || !IsColumnShown(column))
        return;
    std::vector<int> order = GetColumnOrderArray();
    const int landing = ClampDropPosition(order, VisibleFlags(), column, newPosition);
    if (landing != newPosition) {
        // Moving the section back emits sectionMoved again; the flag stops that from being clamped
        // in turn.
        m_movingSection = true;
        horizontalHeader()->moveSection(newPosition, landing);
        m_movingSection = false;
    }
}

void CListCtrl_Column_Picker::keyPressEvent(QKeyEvent* event)
{
    // Ctrl with keypad plus autosizes every column by content, using the header width only where
    // the rows in view are empty.
    if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)
        && (event->modifiers() & Qt::ControlModifier)) {
        AutoSizeColumn(-1, false);
        return;
    }
    QTableView::keyPressEvent(event);
}
