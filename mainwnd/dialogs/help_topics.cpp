/*
 * Turns a help topic into a page file in the program's help folder and hands its file URL to the
 * desktop.
 */
#include "help_topics.h"

#include "app/core/desktop_services.h"
#include "engine/text/module_paths.h"

#include <QUrl>

bool OpenHelpTopic(const QString& topic)
{
    QString page = topic;
    if (page.startsWith(QStringLiteral("::/")))
        page.remove(0, 3);
    // Only a bare page name passes, so nothing outside the help folder opens.
    if (page.isEmpty() || page.contains(QLatin1Char('/')) || page.contains(QStringLiteral("..")))
        return false;
    return OpenWithShell(QUrl::fromLocalFile(GetModuleFolder() + QStringLiteral("help/") + page).toString());
}
