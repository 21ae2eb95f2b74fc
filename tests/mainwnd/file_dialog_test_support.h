#pragma once

#include <QModelIndex>
#include <QString>

class GuardedFileDialog;
class QTreeView;

// The row of the dialog's detail view that shows `name` in the folder shown; invalid when none does.
QModelIndex ListedRow(const QTreeView& view, const QString& name);

// Selects the row `name` and presses Delete, the dialog's shortcut, taken only while it is the active window.
void PressDeleteOn(GuardedFileDialog& dialog, QTreeView& rows, const QString& name);
