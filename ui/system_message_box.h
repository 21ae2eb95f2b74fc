#pragma once

#include <QString>

class QWidget;

// The desktop's own message box for the standard button sets 0 to 6 (others show OK); returns
// the id of the pressed button as ExtendedMessageBox does.
quint32 ShowSystemMessageBox(QWidget* owner, const QString& text, const QString& caption, quint32 type);
