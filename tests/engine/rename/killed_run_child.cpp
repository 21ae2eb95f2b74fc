// The run that killed_run_test kills, through the real main window (offscreen): lists one folder,
// sets the new names in the window's criteria panels, renames with the menu's command, then undoes
// the run with the menu's command. In one folder the first letter of the names that most files
// share changes ("f" to "g" and back, or to "F" with --case); with a second folder, the files of the
// fuller one move to the other through the New Location field.
// Arguments: options, the temporary-name journal folder, the first folder, and optionally the second.
// Options: --case; --spare <folder>, where the journal is kept when its own folder cannot hold it;
// --log <folder>, "Log Activity" on with that folder as the documents folder. Standard output: 'r' as
// the walk starts, 'q' for each question answered Yes, one '.' for every item the window reports done,
// 'u' as the undo starts, 'd' at the end.
#include "app/core/ini_file.h"
#include "app/core/key_state.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_status_bar.h"
#include "mainwnd/quillmark_dlg.h"
#include "platform/fileops/temp_journal.h"
#include "platform/name_bytes.h"
#include "platform/profile_store.h"
#include "tests/support/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPoint>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <tuple>
#include <unistd.h>

namespace {

void Say(char what)
{
    std::ignore = ::write(STDOUT_FILENO, &what, 1);
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

bool WaitFor(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(120000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Yes to the questions a run and its undo ask: the first of the box's buttons from the left, once the box is laid
// out (before, its buttons share a place and their order tells nothing).
void AnswerYesToModalBoxes(QTimer& timer)
{
    ServeModalsOn(timer, ModalTimes::EveryTick, [](QWidget& box) {
        const QList<QAbstractButton*> buttons = AnswerButtons(box);
        if (buttons.isEmpty()
            || (buttons.size() > 1 && buttons[0]->mapToGlobal(QPoint()).x() == buttons[1]->mapToGlobal(QPoint()).x()))
            return;
        Say('q');
        buttons.front()->click();
    });
    timer.start(20);
}

// The window's status line counts the items done while it renames: each new count is told.
void ReportProgress(QTimer& timer, const CQuillmarkDlg& window)
{
    static const QRegularExpression count(QStringLiteral("^已处理 (\\d+) 文件"));
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&window, told = 0]() mutable {
        const QRegularExpressionMatch match = count.match(window.StatusText(CMainStatusBar::MessagePane));
        for (const int done = match.hasMatch() ? match.captured(1).toInt() : told; told < done; ++told)
            Say('.');
    });
    timer.start();
}

void SetCriteria(CQuillmarkDlg& window, bool caseOnly, const QString& first, const QString& second)
{
    CCriteriaPanels& panels = window.Panels();
    if (!second.isEmpty()) {
        panels.Check(kCheckCopyNotMove)->setChecked(false);
        panels.Edit(kEditNewLocation)->setText(second);
        return;
    }
    const QStringList names = FilesIn(first);
    const auto fs = std::count_if(names.begin(), names.end(), [](const QString& name) { return name[0] == u'f'; });
    const bool fromF = fs * 2 >= names.size();
    panels.Check(kCheckReplaceEnabled)->setChecked(true);
    panels.Check(kCheckReplaceMatchCase)->setChecked(true);
    panels.Edit(kEditReplaceSearch)
        ->setText(fromF      ? QStringLiteral("f")
                  : caseOnly ? QStringLiteral("F")
                             : QStringLiteral("g"));
    panels.Edit(kEditReplaceWith)
        ->setText(!fromF     ? QStringLiteral("f")
                  : caseOnly ? QStringLiteral("F")
                             : QStringLiteral("g"));
}

struct Options {
    bool caseOnly = false;
    QByteArray spare;
    QByteArray documents;  // with the log on
    QList<QByteArray> folders;  // the journal's, then the ones to rename in
};

Options ReadOptions(int argc, char** argv)
{
    Options options;
    for (int at = 1; at < argc; ++at) {
        const QByteArray argument(argv[at]);
        if (argument == "--case")
            options.caseOnly = true;
        else if (argument == "--spare" && at + 1 < argc)
            options.spare = argv[++at];
        else if (argument == "--log" && at + 1 < argc)
            options.documents = argv[++at];
        else
            options.folders.append(argument);
    }
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ReadOptions(argc, argv);
    if (options.folders.size() < 2)
        return 2;
    if (!options.documents.isEmpty())
        qputenv("QMK_DOCUMENTS_DIR", options.documents);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    KeyStateTracker::install();
    startTempJournal(options.folders[0], options.spare);
    QString first = NameText(options.folders[1]);
    QString second = options.folders.size() > 2 ? NameText(options.folders[2]) : QString();
    if (!second.isEmpty() && FilesIn(second).size() > FilesIn(first).size())
        std::swap(first, second);

    QTemporaryDir settings;
    const QString iniPath = settings.filePath(QStringLiteral("Quillmark.ini"));
    CINIFile ini;
    ini.SetPath(iniPath);
    ini.WriteInt(QStringLiteral("Preferences"), QStringLiteral("Display Warning Message"), 0);
    ini.WriteInt(QStringLiteral("Preferences"), QStringLiteral("Display Confirmation Message"), 0);
    ini.WriteInt(QStringLiteral("Preferences"), QStringLiteral("Log Activity"), options.documents.isEmpty() ? 0 : 1);
    ProfileStore profile(settings.filePath(QStringLiteral("profile.conf")));
    CQuillmarkDlg window(profile, iniPath, QString());
    window.show();

    CShellTreeCtrl& tree = window.FolderTree();
    tree.SelectItem(tree.SelectPath(first));
    window.RefreshFileList();
    if (!WaitFor([&window] { return !window.IsListingBusy(); }))
        return 3;
    window.ListCtrl().Model().SelectAllRows(true);
    SetCriteria(window, options.caseOnly, first, second);
    if (!WaitFor([&window] { return window.PreviewState().anySelectedAffected; }))
        return 4;

    QTimer answers;
    AnswerYesToModalBoxes(answers);
    QTimer progress;
    ReportProgress(progress, window);
    Say('r');
    window.OnCommand(kCommandRename);
    progress.stop();
    Say('u');
    window.OnCommand(kCommandUndoRename);
    Say('d');
    const int exitCode = window.UndoList().empty() ? 0 : 1;
    window.OnCancel();
    return exitCode;
}
