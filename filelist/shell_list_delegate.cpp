/*
 * Sets how each cell of the file list is drawn, in Qt's style-option step before painting. A row
 * counts as selected only by the row model's own flag, not by the view's selection. In the list's
 * own colours, selected rows get a light blue that depends on the view's focus and keep their cell
 * text colour, and unselected folder rows get a tint. With system colours, only the folder tint is
 * dropped.
 */
#include "shell_list_delegate.h"

#include "model/shell_list_model.h"

#include <QAbstractItemView>

namespace {

const QColor kFolderRowBackground(255, 248, 240);
const QColor kSelectedFocusedBackground(193, 224, 255);
const QColor kSelectedUnfocusedBackground(234, 240, 255);

}  // namespace

void ShellListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The row model's flag decides the selected look, whatever the view's selection holds.
    option->state.setFlag(QStyle::State_Selected, index.data(CShellListModel::IsSelectedRole).toBool());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const bool selected = option->state & QStyle::State_Selected;
    // Only an unselected folder row is touched here, and it goes back to the palette's base brush;
    // the palette's highlight colours stay.
    if (m_useSystemColours) {
        if (!selected && index.data(CShellListModel::IsFolderRole).toBool())
            option->backgroundBrush = option->palette.base();
        return;
    }
    if (selected) {
        const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
        // The active highlight is the strong blue only while the view itself has the focus;
        // otherwise it is the dim one.
        const bool focused = view && view->hasFocus();
        option->palette.setColor(QPalette::Active, QPalette::Highlight,
                                 focused ? kSelectedFocusedBackground : kSelectedUnfocusedBackground);
        option->palette.setColor(QPalette::Inactive, QPalette::Highlight, kSelectedUnfocusedBackground);
        // The text keeps the model's foreground colour on a selected row, so change colours still
        // show, and is black when the cell gives none.
        const QColor text = foreground.isValid() ? foreground.value<QColor>() : QColor(Qt::black);
        option->palette.setColor(QPalette::Active, QPalette::HighlightedText, text);
        option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    } else if (index.data(CShellListModel::IsFolderRole).toBool()) {
        option->backgroundBrush = kFolderRowBackground;
    }
}
