#pragma once

#include <QString>

class QWidget;

// Controls of a dialog carry their numeric control id as their object name ("1291"); controls
// without one answer -1.
int ControlId(const QWidget* control);
// The dialog's direct child of that id, or none.
QWidget* FindControl(const QWidget* dialog, int id);
