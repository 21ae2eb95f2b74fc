/*
 * Maps a dialog's controls to the numeric ids held in their object names and back, searching only
 * direct children.
 */
#include "ui/control_ids.h"

#include <QWidget>

int ControlId(const QWidget* control)
{
    bool ok = false;
    const int id = control ? control->objectName().toInt(&ok) : 0;
    return ok ? id : -1;
}

QWidget* FindControl(const QWidget* dialog, int id)
{
    return dialog ? dialog->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly) : nullptr;
}
