/*
 * Builds the warning asked before a run that moves, not copies, items to a new location on another
 * device while the temporary-name journal reports a problem. Devices are compared by stat's device
 * number, climbing to the nearest existing folder when a path does not exist yet.
 */
#include "engine/rename/journal_question.h"

#include "filelist/model/shell_list_model.h"
#include "platform/fileops/temp_journal.h"
#include "platform/name_bytes.h"

#include <QSet>

#include <sys/stat.h>

namespace {

// The device of the nearest folder of `path` that exists, -1 for none: a New Location may be made by the run.
dev_t DeviceOf(QByteArray path)
{
    struct stat info { };
    while (!path.isEmpty()) {
        if (::stat(path.constData(), &info) == 0)
            return info.st_dev;
        // Searching from size() - 2 skips a trailing slash, so "/a/b/c" becomes "/a/b/", then
        // "/a/", then "/".
        path.truncate(path.lastIndexOf('/', path.size() - 2) + 1);
    }
    return dev_t(-1);
}

bool MovesToAnotherFileSystem(const CShellListModel& list, const QString& newLocation)
{
    const dev_t target = DeviceOf(NameBytes(newLocation));
    if (target == dev_t(-1))
        return false;
    QSet<QString> folders;
    for (const int row : list.GetSelectedRows()) {
        const QString folder = list.GetItemFolderPath(row);
        // Each folder is asked about once, however many selected rows it holds.
        if (folders.contains(folder))
            continue;
        folders.insert(folder);
        const dev_t device = DeviceOf(NameBytes(folder));
        // A source whose device cannot be read counts as the same file system.
        if (device != dev_t(-1) && device != target)
            return true;
    }
    return false;
}

}  // namespace

QString RunWithoutJournalQuestion(const CShellListModel& list, const QString& newLocation, bool copyNotMove)
{
    if (newLocation.isEmpty() || copyNotMove)
        return {};
    const QString problem = tempJournalProblem();
    if (problem.isEmpty() || !MovesToAnotherFileSystem(list, newLocation))
        return {};
    return problem
           + QStringLiteral("\n\nThe items will be moved to another file system. If the run is stopped half-way, the "
                            "temporary copies it leaves will not be named at the next start.\n\nDo you want to "
                            "continue?");
}
