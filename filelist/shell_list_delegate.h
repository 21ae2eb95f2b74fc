#pragma once

#include <QStyledItemDelegate>

// Row colours of the file list: folder rows tinted, selected rows in a light blue that dims when the
// list loses the focus, and the cells' change colours kept even on a selected row.
class ShellListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // With system colours (high contrast) the palette's own highlight and window colours stay.
    void SetUseSystemColours(bool use) { m_useSystemColours = use; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool m_useSystemColours = false;
};
