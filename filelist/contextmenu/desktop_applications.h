#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// An application the desktop associates with a file type, from its desktop entry.
struct DesktopApplication {
    QString id;  // the entry's file name, "org.example.Viewer.desktop"
    QString name;  // in Simplified Chinese when the entry has that
    QString exec;
};

// The applications for a MIME type and the types it derives from, as the desktop's association
// caches (applications/mimeinfo.cache of every data folder) list them; entries that are hidden or
// ask not to be shown are left out. At most `limit`, in the caches' order. The user's own data folder is
// read, whatever the toolkit's stands in for it, when it answers at once.
std::vector<DesktopApplication> ApplicationsForMimeType(const QString& mimeType, int limit = 24);

// The command lines that open the paths with an Exec value: one for all paths when it takes a list
// (%F, %U), one per path when it takes one (%f, %u), one without paths when it takes none. Quoting
// follows the desktop entry rules; no shell is involved. Empty for an Exec value that does not parse.
std::vector<QStringList> ExpandExecLine(const QString& exec, const QStringList& paths);

// Starts the application on the paths, detached, in the home folder ("/" while that does not answer). 0 when every
// command it takes started, else the errno value of the first start that failed, as StartDetachedProcess gives it
// (EINVAL for an Exec value that does not parse).
int LaunchApplication(const DesktopApplication& application, const QStringList& paths);
