#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// One entry of an HTML text control's command table: a link "app:<name>" sends the message to
// the window. An entry whose window has gone is passed over.
struct HTMLAPPCOMMAND {
    QPointer<QObject> window;
    unsigned message = 0;
    quintptr wParam = 0;
    QString name;
};

// Sends the message of the first entry named so (any case; one pair of surrounding double quotes
// is dropped) whose window still exists. True when one did.
bool RunHtmlAppCommand(const QList<HTMLAPPCOMMAND>& commands, QString name);
