// The run that killed_run_test kills: lists one folder (or two, whose files then move to the other),
// renames every file through the rename command as the window starts it, then undoes the run.
// Arguments: optionally --case (only the first letter's case changes), the temporary-name journal
// folder, the first folder, and optionally the second.
// Standard output: 'r' as the walk starts, '.' after every item, 'u' as the undo starts, 'd' at the end.
#include "engine/rename/rename_run.h"
#include "filelist/model/shell_list_model.h"
#include "platform/fileops/temp_journal.h"
#include "platform/name_bytes.h"
#include "tests/engine/rename/fake_rename_host.h"
#include "tests/engine/rename/list_rows.h"

#include <QCoreApplication>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Say(char what)
{
    (void)::write(STDOUT_FILENO, &what, 1);
}

class ReportingHost : public FakeRenameHost {
public:
    void UpdateProgress(const QString&) override { Say('.'); }
};

QList<QByteArray> FilesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {  // NOLINT(concurrency-mt-unsafe): one thread
        const QByteArray name(entry->d_name);
        struct stat info { };
        // FUSE file systems may leave the type to be asked.
        const bool file = entry->d_type == DT_REG
                          || (entry->d_type == DT_UNKNOWN && ::lstat((folder + '/' + name).constData(), &info) == 0
                              && S_ISREG(info.st_mode));
        if (file && !name.startsWith(".qmk-"))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

// "f…" becomes "g…" (or "F…") and back, so that every run renames every file whatever the last one left.
QString Toggled(const QByteArray& name, bool caseOnly)
{
    QByteArray toggled = name;
    if (caseOnly)
        toggled[0] = name.startsWith('f') ? 'F' : 'f';
    else
        toggled[0] = name.startsWith('f') ? 'g' : 'f';
    return NameText(toggled);
}

void PlanFolder(CShellListModel& list, const QByteArray& folder, const QByteArray& otherFolder, bool caseOnly)
{
    for (const QByteArray& name : FilesIn(folder)) {
        const int row = AppendPlannedRow(list, folder, name, Toggled(name, caseOnly));
        if (!otherFolder.isEmpty())
            list.SetItemNewLocation(row, NameText(otherFolder) + u'/');
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const bool caseOnly = argc > 1 && QByteArray(argv[1]) == "--case";
    const int at = caseOnly ? 2 : 1;
    if (argc < at + 2)
        return 2;
    startTempJournal(QByteArray(argv[at]));
    const QByteArray first(argv[at + 1]);
    const QByteArray second = argc > at + 2 ? QByteArray(argv[at + 2]) : QByteArray();
    ReportingHost host;
    host.settings.displayWarningMessage = false;
    host.settings.displayConfirmationMessage = false;
    host.settings.anySelectedAffected = true;
    CShellListModel list;
    PlanFolder(list, first, second, caseOnly);
    if (!second.isEmpty())
        PlanFolder(list, second, first, caseOnly);
    host.settings.affectedCount = list.GetRowCount();
    CRenameRun run(host, list);
    Say('r');
    run.RunRename(false, false);
    Say('u');
    run.UndoRenames();
    Say('d');
    return host.undoList.empty() ? 0 : 1;
}
