#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// One entry of an HTML text control's command table: a link "app:<name>" sends the message to
// the window. An entry whose window has gone is passed over.
struct HTMLAPPCOMMAND
{
    QPointer<QObject> window;
    unsigned message = 0;
    quintptr wParam = 0;
    QString name;
};
