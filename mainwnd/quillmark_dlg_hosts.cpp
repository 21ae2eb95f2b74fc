#include "quillmark_dlg.h"

#include "criteria_panels.h"

#include "app/core/clipboard_text.h"
#include "app/core/progress_popup.h"
#include "engine/new_name_job.h"
#include "engine/preview/recompute_request.h"
#include "engine/rename/rename_run.h"
#include "engine/tag_expansion.h"
#include "filelist/guarded_file_dialog.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/dialogs/preview_dlg.h"
#include "mainwnd/dialogs/rename_messages.h"
#include "platform/dialog_path.h"
#include "ui/dialog_status.h"
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>

#include <utility>

namespace {

const QString kProgramName = QStringLiteral("Quillmark");

quint32 IconFlag(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning:
        return kMbIconWarning;
    case MessageIcon::Error:
        return kMbIconError;
    case MessageIcon::None:
        break;
    }
    return 0;
}

// Keeps the list's rows where they are while a run writes them by index: no sorting, listing or row
// command adds, removes or moves one, and the header does not offer sorting meanwhile. The rows' changes
// reach the view in batches (FlushRowUpdates), not one repaint per item.
class FrozenRowsScope {
public:
    explicit FrozenRowsScope(CShellListCtrl& list) : m_list(list)
    {
        m_list.Model().FreezeRows(true);
        m_list.Model().BeginCellUpdates();
        m_list.horizontalHeader()->setSectionsClickable(false);
    }
    ~FrozenRowsScope()
    {
        m_list.Model().EndCellUpdates();
        m_list.Model().FreezeRows(false);
        m_list.horizontalHeader()->setSectionsClickable(true);
    }
    FrozenRowsScope(const FrozenRowsScope&) = delete;
    FrozenRowsScope& operator=(const FrozenRowsScope&) = delete;

private:
    CShellListCtrl& m_list;
};

TimestampSetting ToTimestampSetting(const RenameCriteria::TimestampChange& change)
{
    return TimestampSetting {change.mode, change.fixedTime, change.delta, change.negative};
}

}  // namespace

quint32 CQuillmarkDlg::MessageBoxFor(const QString& text, quint32 type)
{
    FlushRowUpdates(true);  // the list behind the box shows what the run did so far
    // The desktop's own box, in the interface's language, wherever it has the buttons asked for.
    if ((type & kMbButtonSetMask) <= kMbCancelTryContinue)
        return ShowSystemMessageBox(this, text, kProgramName, type);
    return ExtendedMessageBox(this, text, kProgramName, type);
}

// Preview run.

CShellListModel& CQuillmarkDlg::List()
{
    return m_list->Model();
}

bool CQuillmarkDlg::IsListingInProgress()
{
    return m_listingBusy || m_listing->IsFilling();
}

bool CQuillmarkDlg::IsSubfolderListingOn()
{
    return m_panels->Check(kCheckFilterSubfolders)->isChecked();
}

void CQuillmarkDlg::SetJobOptions(NewNameJob& job)
{
    job.ignoreFolderExtensions = m_preferences.ignoreFolderExtensions != 0;
    job.ignoreFileExtensions = m_preferences.ignoreFileExtensions != 0;
    job.extractExif = m_preferences.extractExifData != 0;
    job.extractId3 = m_preferences.extractId3Data != 0;
    job.extractFileProperties = m_preferences.extractWindowsFileProperties != 0;
    job.includeSugar = m_preferences.includeSugarJs != 0;
    job.includeDate = m_preferences.includeDateJs != 0;
    job.clipboardText = GetClipboardText();
    job.list = &m_list->Model();
    job.window = this;
}

void CQuillmarkDlg::ShowColumn(int column, bool show)
{
    // Through the picker, which gives a column shown again its remembered width.
    m_list->CListCtrl_Column_Picker::ShowColumn(column, show);
}

void CQuillmarkDlg::SetWaitCursor(bool on)
{
    // The walk restores the cursor after every item: one override, not one per item.
    if (on == m_waitCursorShown)
        return;
    m_waitCursorShown = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

std::pair<int, int> CQuillmarkDlg::VisibleRows()
{
    const int first = m_list->rowAt(0);
    if (first < 0)
        return {0, -1};
    const int last = m_list->rowAt(m_list->viewport()->height() - 1);
    return {first, last < 0 ? m_list->Model().GetRowCount() - 1 : last};
}

void CQuillmarkDlg::ShowExclamation(const QString& text)
{
    MessageBoxFor(text, kMbOk | kMbIconWarning);
}

void CQuillmarkDlg::RefreshPreview()
{
    m_preview.RefreshPreview();
}

void CQuillmarkDlg::PostRecomputeNames()
{
    ::PostRecomputeNames(this);
}

// New-name pipeline.

INewNameWindow::ScriptRetryAnswer CQuillmarkDlg::AskScriptRetry(const QString& text)
{
    switch (MessageBoxButton(MessageBoxFor(text, kMbYesNoCancel | kMbIconQuestion))) {
    case kIdYes:
        return ScriptRetryAnswer::Yes;
    case kIdNo:
        return ScriptRetryAnswer::No;
    default:
        return ScriptRetryAnswer::Cancel;
    }
}

void CQuillmarkDlg::ShowDebugTrace(const QString& title, const QString& text)
{
    ShowSystemMessageBox(this, text, title, kMbOk | kMbIconInformation);
}

QString CQuillmarkDlg::ExpandItemTemplate(const QString& itemTemplate, int row, bool fileProperties, bool exif,
                                          bool invalidCharacters)
{
    TagContext context;
    context.list = &m_list->Model();
    context.autoDate = m_criteria.autoDate;
    context.extractExif = m_preferences.extractExifData != 0;
    context.extractId3 = m_preferences.extractId3Data != 0;
    context.extractFileProperties = m_preferences.extractWindowsFileProperties != 0;
    return ::ExpandItemTemplate(context, itemTemplate, row, fileProperties, exif, invalidCharacters);
}

// Rename run and undo.

void CQuillmarkDlg::RunRename(bool preview, bool manual)
{
    if (m_renameRun->IsBusy() || IsListingInProgress())
        return;
    // No hidden item is renamed because its bit was still being read.
    m_list->Model().FinishHiddenSweep();
    // The walk takes the rows as the criteria make them now: a request still queued is served and a
    // preview still in steps ends first.
    QCoreApplication::sendPostedEvents(this, kRecomputeNamesEvent);
    m_preview.FinishRun();
    // The run may wait on a share that stopped answering: the tree and the path box stay on its rows' folder.
    m_tree->HoldCurrentFolder();
    {
        const FrozenRowsScope frozen(*m_list);
        m_renameRun->RunRename(preview, manual);
    }
    if (!m_undoList.empty())
        ++m_runsSinceListing;
    UpdateItemCounts();
    AfterRenameRun();
}

void CQuillmarkDlg::UndoRenames()
{
    if (m_renameRun->IsBusy() || m_undoList.empty())
        return;
    m_preview.FinishRun();
    m_tree->HoldCurrentFolder();
    {
        const FrozenRowsScope frozen(*m_list);
        m_renameRun->UndoRenames();
    }
    AfterRenameRun();
}

void CQuillmarkDlg::AfterRenameRun()
{
    const QModelIndex folderAsked = m_tree->ReleaseCurrentFolder();
    const QStringList handedOver = std::exchange(m_handedOverDuringRun, {});
    // What the user asked for while the run owned the rows: closing first, else the listing.
    if (m_closeRequested) {
        m_closeRequested = false;
        m_relistAfterRun = false;
        m_dropsAfterRun.clear();
        m_toldAfterRun.clear();
        OnCancel();
        // Taken as any start made while the window closes.
        for (const QString& commandLine : handedOver)
            TakeHandedOverCommandLine(commandLine);
        return;
    }
    for (const QString& message : std::exchange(m_toldAfterRun, {}))
        ShowError(message);
    // A folder handed over meanwhile is listed, else the one asked for in the tree: its listing shows the run's
    // changes too, and a second listing would lose the rows the start named.
    bool handedOverListed = false;
    for (const QString& commandLine : handedOver)
        handedOverListed = OpenHandedOverPaths(commandLine) || handedOverListed;
    if (handedOverListed) {
        m_relistAfterRun = false;
    } else if (folderAsked.isValid()) {
        const bool notifications = std::exchange(m_notificationsEnabled, false);
        m_tree->SelectItem(folderAsked);
        m_notificationsEnabled = notifications;
        m_relistAfterRun = true;
    }
    if (m_relistAfterRun) {
        m_relistAfterRun = false;
        RefreshFileList();
        // The run's closing message stays over the listing it asked for.
        m_listingOwnsStatus = false;
    } else if (!m_renamedBackAfterRun.empty()) {
        ListRenamedBackInPlace(std::exchange(m_renamedBackAfterRun, {}));
    }
    m_renamedBackAfterRun.clear();
    if (!m_listingBusy)
        ShowBoxesAfterListing();
    // Dropped meanwhile: now, or after the listing just asked for, which would replace their rows.
    StartDropsAfterRun();
}

void CQuillmarkDlg::WriteUndoBatch()
{
    if (!m_renameRun->IsBusy() && !m_undoList.empty())
        m_renameRun->WriteUndoBatch();
}

RenameSettings CQuillmarkDlg::GetRenameSettings()
{
    const RenameCriteria& criteria = SaveCriteria();
    const PreferenceSet& p = m_preferences;
    RenameSettings settings;
    settings.overwriteTargetFiles = p.overwriteTargetFiles != 0;
    settings.preventDuplicates = p.preventDuplicates != 0;
    settings.reverseOrder = p.reverseOrder != 0;
    settings.allowFolderCreation = p.allowFolderCreation != 0;
    settings.extractExifData = p.extractExifData != 0;
    settings.logActivity = p.logActivity != 0;
    settings.displayWarningMessage = p.displayWarningMessage != 0;
    settings.displayConfirmationMessage = p.displayConfirmationMessage != 0;
    settings.retainAutonumber = p.retainAutonumber != 0;

    settings.copyNotMove = criteria.newLocation.copyNotMove;
    settings.autoDateMode = criteria.autoDate.enabled ? criteria.autoDate.mode : 0;
    settings.autoDateSource = criteria.autoDate.source;
    settings.newLocation = criteria.newLocation.folder;
    settings.subfoldersListed = m_filters.subfolders;
    settings.applyAttributes = criteria.special.applyAttributes;
    settings.applyTimestamps = criteria.special.applyTimestamps;
    settings.attributeChanges = criteria.attributeChanges;
    settings.created = ToTimestampSetting(criteria.created);
    settings.modified = ToTimestampSetting(criteria.modified);
    settings.accessed = ToTimestampSetting(criteria.accessed);

    const PreviewRunState& state = m_preview.State();
    settings.anySelectedAffected = state.anySelectedAffected;
    settings.affectedCount = state.affectedCount;
    settings.skipScripts = state.skipScripts;
    settings.scriptError = state.scriptError;
    settings.nextNumber = state.nextNumber;
    return settings;
}

void CQuillmarkDlg::StoreDisplayWarningMessage(bool show)
{
    m_preferences.displayWarningMessage = show ? 1 : 0;
}

void CQuillmarkDlg::StoreDisplayConfirmationMessage(bool show)
{
    m_preferences.displayConfirmationMessage = show ? 1 : 0;
}

void CQuillmarkDlg::RetainNextNumber(int64_t next)
{
    m_panels->Edit(kEditNumberStart)->setText(QString::number(next));
    SaveCriteria();
}

bool CQuillmarkDlg::AskYesNo(const QString& text, MessageIcon icon)
{
    return MessageBoxButton(MessageBoxFor(text, kMbYesNo | IconFlag(icon))) == kIdYes;
}

void CQuillmarkDlg::ShowMessage(const QString& text, MessageIcon icon)
{
    if (m_renameRun->IsBusy() && m_relistAfterRun) {
        m_boxesAfterListing.emplace_back(text, kMbOk | IconFlag(icon));
        return;
    }
    MessageBoxFor(text, kMbOk | IconFlag(icon));
}

void CQuillmarkDlg::ShowBoxesAfterListing()
{
    for (const auto& [text, type] : std::exchange(m_boxesAfterListing, {}))
        MessageBoxFor(text, type);
}

ErrorPromptAnswer CQuillmarkDlg::AskErrorPrompt(const QString& text)
{
    switch (MessageBoxButton(MessageBoxFor(text, kMbIgnoreIgnoreAllCancel | kMbIconError))) {
    case kIdIgnore:
        return ErrorPromptAnswer::Ignore;
    case kIdIgnoreAll:
        return ErrorPromptAnswer::IgnoreAll;
    default:
        return ErrorPromptAnswer::Cancel;
    }
}

WarnRenameResult CQuillmarkDlg::ShowWarnRename(const QString& text, bool& showAgain)
{
    CWarnRename dialog(this);
    dialog.SetMessage(text);
    dialog.SetShowAgain(showAgain ? 1 : 0);
    dialog.SetPreviewOffered(true);
    if (dialog.exec() == QDialog::Accepted) {
        showAgain = dialog.GetShowAgain() != 0;
        return WarnRenameResult::Ok;
    }
    return dialog.GetPreviewPressed() ? WarnRenameResult::Preview : WarnRenameResult::Cancel;
}

void CQuillmarkDlg::ShowRenameComplete(const QString& summary, bool& showAgain)
{
    FlushRowUpdates(true);  // the box stands over the rows as the run left them
    CRenameComplete dialog(this);
    dialog.SetMessage(summary);
    dialog.SetShowAgain(showAgain ? 1 : 0);
    dialog.exec();
    showAgain = dialog.GetShowAgain() != 0;
}

bool CQuillmarkDlg::RunPreviewDialog(int rowCount, PreviewCellCallbackFn callback, void* context, bool showFolders,
                                     bool locationChanges)
{
    CPreviewDlg dialog(this);
    dialog.SetColumnFlags(showFolders, locationChanges);
    dialog.SetRowSource(rowCount, callback, context);
    return dialog.exec() == QDialog::Accepted;
}

QString CQuillmarkDlg::AskUndoBatchPath()
{
    GuardedFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("undoBatchDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Shell Scripts (*.sh)"));
    dialog.setDefaultSuffix(QStringLiteral("sh"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return NameTextOfDialogPath(dialog.selectedFiles().constFirst());
}

void CQuillmarkDlg::StartProgress()
{
    m_progressMark = ProgressTimeNow();
}

void CQuillmarkDlg::UpdateProgress(const QString& text)
{
    ShowProgressWindow(m_progressPopup, this, text, m_progressMark, &CDialogStatus::CreateProgressPopup);
}

void CQuillmarkDlg::SetProgressText(const QString& text)
{
    ::SetProgressText(m_progressPopup, text);
}

void CQuillmarkDlg::CloseProgress()
{
    delete m_progressPopup;
}

void CQuillmarkDlg::PumpMessages()
{
    FlushRowUpdates(false);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void CQuillmarkDlg::FlushRowUpdates(bool now)
{
    // A walk pumps every few milliseconds; the list repaints its rows a few times a second.
    constexpr qint64 kRowUpdateIntervalMs = 100;
    CShellListModel& rows = m_list->Model();
    if (!rows.AreRowsFrozen()
        || (!now && m_rowUpdateMark.isValid() && m_rowUpdateMark.elapsed() < kRowUpdateIntervalMs))
        return;
    m_rowUpdateMark.start();
    rows.EndCellUpdates();
    rows.BeginCellUpdates();
}

// Listing.

void CQuillmarkDlg::ShowListingMessage(const QString& text)
{
    MessageBoxFor(text, kMbOk | kMbIconWarning);
}
