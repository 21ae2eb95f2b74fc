/*
 * Looks a command name up in a command table and sends the first matching entry's message and
 * wParam, with 0 as the third value, synchronously to its window; later entries of the same name
 * are not tried.
 */
#include "ui/html_app_command.h"

#include "ui/window_message_event.h"

#include <QCoreApplication>

bool RunHtmlAppCommand(const QList<HTMLAPPCOMMAND>& commands, QString name)
{
    if (name.startsWith(u'"'))
        name.remove(0, 1);
    if (name.endsWith(u'"'))
        name.chop(1);
    for (const HTMLAPPCOMMAND& entry : commands) {
        if (!entry.window || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        WindowMessageEvent message(entry.message, entry.wParam, 0);
        QCoreApplication::sendEvent(entry.window, &message);
        return true;
    }
    return false;
}
