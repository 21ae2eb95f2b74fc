#include "quillmark_dlg.h"

#include "criteria_panels.h"
#include "main_status_bar.h"
#include "main_window_events.h"

#include "app/instance/instance_message_server.h"
#include "app/instance/shared_data.h"
#include "engine/preview/recompute_request.h"
#include "engine/rename/rename_run.h"
#include "engine/text/command_line_arguments.h"
#include "engine/text/path_parts.h"
#include "engine/text/text_conversion.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "metadata/digest/hash_cache.h"
#include "metadata/exif/exif_property_reader.h"
#include "platform/name_bytes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <optional>

void CQuillmarkDlg::RefreshFileList()
{
    // A rename or undo writes the rows by index: the listing waits for its end.
    if (m_renameRun->IsBusy()) {
        m_relistAfterRun = true;
        return;
    }
    ListFolder(m_tree->SelectedPath());
}

void CQuillmarkDlg::ListFolder(const QString& folder)
{
    SaveCriteria();
    m_listing->CancelFill();
    CancelRenamedRows();
    m_listingBusy = true;
    m_listingOwnsStatus = true;
    // A new listing reads every file again.
    ClearExifCache();
    ClearHashCache();

    if (!folder.isEmpty())
        m_pathBox->setText(folder);
    const FavouriteSelections& f = m_filters;
    const PreferenceSet& p = m_preferences;
    m_listing->SetFilter(f.filter, f.filterMatchCase, f.filterUseRegex, f.files, f.folders, f.subfolders, f.hidden,
                         f.minNameLength, f.minPathLength, f.maxNameLength, f.maxPathLength, f.condition,
                         p.displayIcons != 0, p.extractExifData != 0, p.extractId3Data != 0,
                         p.extractWindowsFileProperties != 0, p.includeSugarJs != 0, p.includeDateJs != 0);
    m_list->Model().SetDisplayIcons(p.displayIcons != 0);
    m_listing->SetSelectRowsAsListed(p.autoSelectEntries != 0);
    // Composed, not looked up: the folder may be on a share that no longer answers, and only the listing
    // thread may wait for it.
    if (folder.isEmpty() || !m_listing->FillAsync(ComposePathPidl(NameBytes(folder)))) {
        // Nothing to list: an empty list rather than the last folder's rows.
        m_list->Model().DeleteAllRows();
        m_listingBusy = false;
    }
    UpdateItemCounts();
    ::PostRecomputeNames(this);
}

void CQuillmarkDlg::ShowFilesRenamedBack(std::vector<RenamedBack> files)
{
    // The undo holds the rows until it ends.
    if (m_renameRun->IsBusy())
        m_renamedBackAfterRun = std::move(files);
    else
        ListRenamedBackInPlace(std::move(files));
}

void CQuillmarkDlg::CancelRenamedRows()
{
    m_rowNamesCopy.reset();
    m_renamedRowsCheck.Cancel();
    m_renamedRowsTicket = 0;
    // Rows half taken over are listed anew; what is only left to free goes on being freed.
    if (m_rowsAgain && !m_rowsAgain->applied)
        m_rowsAgain.reset();
}

void CQuillmarkDlg::ExpectFilesRenamedBack(size_t files)
{
    // The window mostly waits while the renames run: the rows' names are copied meanwhile, unless an earlier
    // undo's rows are still under way.
    if (!m_rowNamesCopy && m_renamedRowsTicket == 0 && !m_rowsAgain)
        StartRowNamesCopy(files);
}

bool CQuillmarkDlg::RowsShowNamesAlone()
{
    SaveCriteria();
    const FavouriteSelections& f = m_filters;
    const PreferenceSet& p = m_preferences;
    // What only a listing can tell: names a filter takes, subfolders, tags read from the files.
    return !f.subfolders && (f.filter.isEmpty() || (f.filter == u'*' && !f.filterUseRegex))
           && TextToInt(f.minNameLength) <= 0 && TextToInt(f.minPathLength) <= 0 && TextToInt(f.maxNameLength) <= 0
           && TextToInt(f.maxPathLength) <= 0 && f.condition.trimmed().isEmpty() && !p.extractExifData
           && !p.extractId3Data && !p.extractWindowsFileProperties && !m_tree->SelectedPath().isEmpty()
           && !m_listing->IsFilling();
}

bool CQuillmarkDlg::StartRowNamesCopy(size_t files)
{
    if (!RowsShowNamesAlone())
        return false;
    const CShellListModel& rows = m_list->Model();
    m_renamedRowsReorderCount = rows.GetReorderCount();
    m_renamedRowsCount = rows.GetRowCount();
    m_rowNamesCopy = std::make_unique<RowNamesForCheck>();
    m_rowNamesCopy->folder = m_tree->SelectedPath();
    m_rowNamesCopy->kinds = ListedKinds {m_filters.files, m_filters.folders, m_filters.hidden};
    // Each file the undo tells takes a row, or the check finds they differ.
    m_rowNamesCopy->expectedFiles = std::min(files, size_t(m_renamedRowsCount));
    ContinueRowNamesCopy();
    return true;
}

void CQuillmarkDlg::ListRenamedBackInPlace(std::vector<RenamedBack> files)
{
    // The undo's closing message stays over the rows, as over a listing it asks for.
    m_listingOwnsStatus = false;
    // A copy made while the undo ran holds only for the folder and filters as they are now.
    if (m_rowNamesCopy
        && (m_rowNamesCopy->filesKnown || !RowsShowNamesAlone() || m_rowNamesCopy->folder != m_tree->SelectedPath()
            || !(m_rowNamesCopy->kinds == ListedKinds {m_filters.files, m_filters.folders, m_filters.hidden})))
        m_rowNamesCopy.reset();
    if (!m_rowNamesCopy && !StartRowNamesCopy()) {
        RefreshFileList();
        m_listingOwnsStatus = false;
        return;
    }
    m_listingBusy = true;
    // As a listing would: every file is read again.
    ClearExifCache();
    ClearHashCache();
    m_rowNamesCopy->files = std::move(files);
    m_rowNamesCopy->filesKnown = true;
    ContinueRowNamesCopy();
}

void CQuillmarkDlg::ContinueRowNamesCopy()
{
    if (!m_rowNamesCopy)
        return;
    constexpr int kSliceMs = 5;
    const CShellListModel& rows = m_list->Model();
    RowNamesForCheck& copy = *m_rowNamesCopy;
    const CShellListModel::RowNamesCopy copied =
        rows.GetReorderCount() != m_renamedRowsReorderCount || rows.GetRowCount() != m_renamedRowsCount
            ? CShellListModel::RowNamesCopy::Elsewhere
            : rows.CopyRowNamesIn(copy.folder, copy.names, QDeadlineTimer(kSliceMs));
    if (copied == CShellListModel::RowNamesCopy::Later) {
        QTimer::singleShot(0, this, &CQuillmarkDlg::ContinueRowNamesCopy);
        return;
    }
    // Copied while the undo runs: the answer's room is made, and the check waits for the files the undo tells.
    if (copied == CShellListModel::RowNamesCopy::Done && !copy.filesKnown) {
        constexpr size_t kRoomStep = 4096;
        copy.room.reserve(copy.expectedFiles);
        const QDeadlineTimer deadline(kSliceMs);
        while (copy.room.size() < copy.expectedFiles && !deadline.hasExpired())
            copy.room.resize(std::min(copy.room.size() + kRoomStep, copy.expectedFiles));
        if (copy.room.size() < copy.expectedFiles)
            QTimer::singleShot(0, this, &CQuillmarkDlg::ContinueRowNamesCopy);
        return;
    }
    const std::unique_ptr<RowNamesForCheck> done = std::move(m_rowNamesCopy);
    if (copied == CShellListModel::RowNamesCopy::Elsewhere) {
        if (done->filesKnown)
            ListAgainAfterRenamedRows();
        return;
    }
    m_renamedRowsTicket = m_renamedRowsCheck.Start(NameBytes(done->folder), done->kinds, std::move(done->names),
                                                   std::move(done->files), std::move(done->room));
}

void CQuillmarkDlg::OnRenamedRowsChecked()
{
    while (std::optional<RenamedRowsAnswer> answer = m_renamedRowsCheck.Answers().Take()) {
        if (answer->ticket != m_renamedRowsTicket)
            continue;  // a listing took over
        m_renamedRowsTicket = 0;
        if (!answer->matches) {
            ListAgainAfterRenamedRows();
            continue;
        }
        m_rowsAgain = std::make_unique<RowsAgain>();
        m_rowsAgain->answer = std::move(*answer);
        ContinueRowsAgain();
    }
}

void CQuillmarkDlg::ListAgainAfterRenamedRows()
{
    m_rowsAgain.reset();
    m_listingBusy = false;
    RefreshFileList();
    m_listingOwnsStatus = false;
}

void CQuillmarkDlg::ContinueRowsAgain()
{
    if (!m_rowsAgain)
        return;
    constexpr int kSliceMs = 5;
    const QDeadlineTimer deadline(kSliceMs);
    RowsAgain& again = *m_rowsAgain;
    if (!again.applied) {
        CShellListModel& rows = m_list->Model();
        if (rows.AreRowsFrozen() || rows.GetReorderCount() != m_renamedRowsReorderCount
            || rows.GetRowCount() != m_renamedRowsCount) {
            ListAgainAfterRenamedRows();
            return;
        }
        if (!rows.ListRowsAgainInPlace(again.answer.renamed, m_preferences.autoSelectEntries != 0, again.cursor,
                                       deadline)) {
            QTimer::singleShot(0, this, &CQuillmarkDlg::ContinueRowsAgain);
            return;
        }
        again.applied = true;
        // Rows that only the undone run renamed, never moved since they were listed, have their listed names in
        // their listed order again.
        if (m_runsSinceListing != 1 || rows.GetReorderCount() != m_listingReorderCount)
            rows.SortItems();
        OnScanFinished();
    }
    // What the check was given and answered goes a slice at a time: freed at once it would hold the window.
    RenamedRowsAnswer& spent = again.answer;
    constexpr size_t kFreedBetweenLooks = 256;
    while (!deadline.hasExpired()
           && (!spent.renamed.empty() || !spent.spentRows.empty() || !spent.spentFiles.empty())) {
        spent.renamed.resize(spent.renamed.size() - std::min(spent.renamed.size(), kFreedBetweenLooks));
        spent.spentRows.resize(spent.spentRows.size() - std::min(spent.spentRows.size(), kFreedBetweenLooks));
        spent.spentFiles.resize(spent.spentFiles.size() - std::min(spent.spentFiles.size(), kFreedBetweenLooks));
    }
    if (spent.renamed.empty() && spent.spentRows.empty() && spent.spentFiles.empty())
        m_rowsAgain.reset();
    else
        QTimer::singleShot(0, this, &CQuillmarkDlg::ContinueRowsAgain);
}

void CQuillmarkDlg::OnTreeFolderSelected()
{
    if (m_notificationsEnabled)
        RefreshFileList();
}

void CQuillmarkDlg::OnScanProgress()
{
    ShowListingStatus(QStringLiteral("Press ESC to cancel. Scanning folder ") + m_list->Model().GetFolderPath()
                      + QStringLiteral("..."));
    UpdateItemCounts();
}

void CQuillmarkDlg::OnScanFinished()
{
    UpdateItemCounts();
    ShowListingStatus(m_tree->SelectedPath());
    m_listingBusy = false;
    m_runsSinceListing = 0;
    m_listingReorderCount = m_list->Model().GetReorderCount();
    if (!m_startSelection.isEmpty()) {
        QStringList names = SplitHerePaths(m_startSelection);
        m_startSelection.clear();
        for (QString& name : names)
            name = GetLastPathComponent(name);
        // In steps: a search through a million rows would hold the window.
        m_list->SelectByNamesInSteps(names, false, false, true);
        m_list->setFocus();
    }
    // The rows came selected unless someone changed that meanwhile: no pass over a million rows here.
    CShellListModel& rows = m_list->Model();
    if (m_preferences.autoSelectEntries && rows.GetSelectedCount() != rows.GetRowCount())
        rows.SelectAllRows(true);
    ::PostRecomputeNames(this);
    StartDropsAfterRun();
    if (!m_boxesAfterListing.empty())
        QMetaObject::invokeMethod(this, &CQuillmarkDlg::ShowBoxesAfterListing, Qt::QueuedConnection);
}

void CQuillmarkDlg::ShowListingStatus(const QString& text)
{
    if (m_listingOwnsStatus)
        m_statusBar->SetPaneText(CMainStatusBar::MessagePane, text);
}

QString CQuillmarkDlg::ParseStartPathList(const QString& commandLine)
{
    m_startSelection = ParseHereArgument(commandLine);
    if (m_startSelection.isEmpty())
        return {};
    const QStringList paths = SplitHerePaths(m_startSelection);
    if (paths.isEmpty())
        return {};
    QString first = paths.constFirst();
    if (paths.size() > 1) {
        first = GetFolderPart(first);
    } else {
        // A path on a share that stopped answering counts as a file: its folder is looked for next.
        // Before the window shows, nobody could press Escape: the wait has a limit then.
        const std::optional<PathFacts> facts = ReadPathFacts(first, isVisible() ? -1 : kStartFolderAnswerMs);
        if (!facts || !facts->folder)
            first = GetFolderPart(first);
    }
    return first;
}

PreferencesWindow::PathKind CQuillmarkDlg::StartPathKind(const QString& path)
{
    const std::optional<PathFacts> facts = ReadPathFacts(path, isVisible() ? -1 : kStartFolderAnswerMs);
    if (!facts)
        return PathKind::Unknown;
    return facts->folder ? PathKind::Folder : (facts->file ? PathKind::File : PathKind::Unknown);
}

void CQuillmarkDlg::ServeHandOver(InstanceMessageServer& server)
{
    connect(&server, &InstanceMessageServer::commandLineWaiting, this, &CQuillmarkDlg::OnCommandLineHandedOver);
    connect(&server, &InstanceMessageServer::commandLineHandedOver, this, &CQuillmarkDlg::TakeHandedOverCommandLine);
}

void CQuillmarkDlg::OnCommandLineHandedOver()
{
    CSharedData& shared = TheSharedData();
    const QString commandLine = shared.GetCommandLine();
    shared.SetCommandLine(QString());
    TakeHandedOverCommandLine(commandLine);
}

void CQuillmarkDlg::TakeHandedOverCommandLine(const QString& commandLine)
{
    // A closing window would show the paths behind its last question and go.
    if (m_closed) {
        m_handedOverWhileClosing.append(commandLine);
        return;
    }
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    // The run owns the rows and the folder shown until it ends, which a share that stopped answering may hold off.
    if (m_renameRun->IsBusy()) {
        m_handedOverDuringRun.append(commandLine);
        return;
    }
    OpenHandedOverPaths(commandLine);
}

bool CQuillmarkDlg::OpenHandedOverPaths(const QString& commandLine)
{
    const QString folder = ParseStartPathList(commandLine);
    if (folder.isEmpty()) {
        // A favourites file started with the program while it runs.
        const QString file = ParseFolderArgument(commandLine);
        const std::optional<PathFacts> facts =
            file.endsWith(QStringLiteral(".qmk"), Qt::CaseInsensitive) ? ReadPathFacts(file) : std::nullopt;
        if (facts && facts->file)
            LoadFavourites(file, true);
        return false;
    }
    m_notificationsEnabled = false;
    const bool selected = SelectExistingFolder(folder);
    if (selected) {
        m_panels->Check(kCheckFilterSubfolders)->setChecked(false);
        m_panels->Check(kCheckFilterFiles)->setChecked(true);
    }
    m_notificationsEnabled = true;
    if (!selected)
        return false;
    RepaintCriteriaGroups();
    PostCommand(kCommandRefreshFiles);
    return true;
}

void CQuillmarkDlg::ClearSubfoldersCheck()
{
    m_panels->Check(kCheckFilterSubfolders)->setChecked(false);
    SaveCriteria();
}

QString CQuillmarkDlg::SelectedFolderPath()
{
    return m_tree->SelectedPath();
}

bool CQuillmarkDlg::IsVirtualFolderSelected()
{
    return m_tree->GetSelectedItem().isValid() && m_tree->SelectedPath().isEmpty();
}

bool CQuillmarkDlg::HasSelectedFolder()
{
    return !m_tree->SelectedPath().isEmpty();
}

void CQuillmarkDlg::ExpandTreeToPath(const QString& folder)
{
    m_tree->SelectItem(m_tree->SelectPath(folder));
}

void CQuillmarkDlg::SelectPathInTree(const QString& folder)
{
    m_tree->SelectItem(m_tree->SelectPath(folder));
}

void CQuillmarkDlg::CancelFolderListing()
{
    m_listing->CancelFill();
}

void CQuillmarkDlg::SetSortColumn(int column, bool ascending)
{
    m_list->SetSortColumn(column, ascending, false, false);
}

int CQuillmarkDlg::SortColumn()
{
    return m_list->Model().GetSortColumn();
}

bool CQuillmarkDlg::SortAscending()
{
    return m_list->Model().GetSortAscending();
}
