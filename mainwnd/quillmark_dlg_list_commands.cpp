/*
 * Handles the main window's list and tree commands: it turns command ids into row operations,
 * menus, dialogs and picture-viewer updates. SetUpListAndTreeCommands builds the row-command host,
 * ListRowCommands, the list and tree event handler and the viewer, and wires their signals and the
 * drop handler. Commands from shortcuts and from both context menus all pass through
 * OnListTreeCommand. The list's context menu first learns, within a bounded wait, which selected
 * items still exist, then shows the shell's menu with extra items. Drops that arrive during a
 * rename run are queued and started one at a time once the run and any listing have ended.
 */
#include "quillmark_dlg.h"

#include "list_command_ids.h"
#include "list_tree_events.h"
#include "main_menu.h"
#include "main_window_events.h"

#include "app/core/clipboard_text.h"
#include "app/core/desktop_services.h"
#include "engine/rename/rename_run.h"
#include "engine/text/path_parts.h"
#include "filelist/cancellable_wait.h"
#include "filelist/contextmenu/shell_context_menu.h"
#include "filelist/list_row_commands.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/viewer/picture_viewer.h"
#include "mainwnd/dialogs/help_topics.h"
#include "mainwnd/dialogs/table_grid_dialogs.h"
#include "mainwnd/dialogs/text_field_dialogs.h"
#include "metadata/properties/file_properties.h"
#include "platform/name_bytes.h"
#include "ui/extended_message_box.h"
#include "ui/system_message_box.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const QString kRemoveFromShellMenu = QStringLiteral("此处Quillmark(&B)");

// What the row commands ask of the main window.
class MainListCommandHost : public IListCommandHost {
public:
    // Holds a reference only, so the window must outlive the host; the window owns it through
    // m_rowCommandHost.
    explicit MainListCommandHost(CQuillmarkDlg& window) : m_window(window) { }

    bool IsListingBusy() const override { return m_window.IsListingBusy(); }
    void SetStatusMessage(const QString& text) override { m_window.SetStatusMessage(text); }
    void UpdateItemCounts() override { m_window.UpdateItemCounts(); }
    bool ConfirmRemoveFromList(const QString& text) override
    {
        // Only the OK button counts as consent; Cancel or closing the box keeps the rows.
        return MessageBoxButton(
                   ShowSystemMessageBox(&m_window, text, QStringLiteral("Quillmark"), kMbOkCancel | kMbIconInformation))
               == kIdOk;
    }
    bool IsEscapePressed() override
    {
        IKeyState& keys = m_window.KeyState();
        // A press already taken from the buffer and a key still held both count, so a short tap
        // between two checks is not lost.
        return keys.TakeKeyPress(CancelKey::Escape) || keys.IsKeyDown(CancelKey::Escape);
    }
    void WaitForEscapeRelease() override
    {
        IKeyState& keys = m_window.KeyState();
        // Blocks the caller, polling with WaitBriefly, until Escape is up.
        while (keys.IsKeyDown(CancelKey::Escape))
            keys.WaitBriefly();
    }
    void PostSelectAllRecomputeAndShowAffected() override
    {
        // Queued in this order: every row is selected, the new names are computed over them, and
        // then the list narrows to the rows whose names change.
        m_window.PostCommand(kCommandSelectAll);
        m_window.PostRecomputeNames();
        m_window.PostCommand(kCommandShowOnlyAffected);
    }

private:
    CQuillmarkDlg& m_window;
};

// The copy commands as a submenu "剪贴板复制" of the list's menu.
void AddCopyItems(QMenu& menu)
{
    for (const CopyCommand& copy : kCopyCommands)
        menu.addAction(QString::fromUtf8(copy.text))->setData(copy.command);
}

}  // namespace

void CQuillmarkDlg::SetUpListAndTreeCommands()
{
    // The host must exist before ListRowCommands, which is built on a reference to it.
    m_rowCommandHost = std::make_unique<MainListCommandHost>(*this);
    m_rowCommands = std::make_unique<ListRowCommands>(*m_list, *m_rowCommandHost);
    // Needs m_list, m_tree and m_pathBox to be created already; the event handler keeps references
    // to all three.
    m_listTreeEvents = std::make_unique<ListTreeEvents>(*this, *m_list, *m_tree, *m_pathBox);
    m_pictureViewer = std::make_unique<CPictureViewer>(m_profile);
    // The viewer is a window of its own: the main window's keys (Ctrl+W among them) work there too. F1 stays
    // the viewer's own help.
    m_pictureViewer->addActions(m_menu->Accelerators());
    connect(m_pictureViewer.get(), &CPictureViewer::viewerClosed, this,
            [this] { m_preferences.displayPictureViewer = 0; });
    connect(m_pictureViewer.get(), &CPictureViewer::helpRequested, this,
            [](const QString& topic) { OpenHelpTopic(topic); });
    connect(&m_list->Model(), &CShellListModel::RowSelectionChanged, this, &CQuillmarkDlg::OnListSelectionChanged);
    connect(m_tree, &CShellTreeCtrl::contextMenuRequested, this, &CQuillmarkDlg::OnTreeContextMenu);

    DROPSETTINGS drops;
    // Both files and folders are accepted; the handler receives the dropped paths and whether
    // Control was held.
    drops.flags = DropAcceptFiles | DropAcceptFolders;
    drops.dropHandler = [this](const QStringList& paths, bool controlHeld) { OnFileDropped(paths, controlHeld); };
    m_list->SetDropSettings(drops);
}

bool CQuillmarkDlg::OnListTreeCommand(int command)
{
    // Copy commands come from the kCopyCommands table rather than fixed cases, so they are matched
    // before the switch.
    for (const CopyCommand& copy : kCopyCommands) {
        if (copy.command == command) {
            CopyRowsToClipboard(copy.mode);
            return true;
        }
    }
    switch (command) {
    case kCommandSelectAll:
        OnSelectAll();
        return true;
    case kCommandSelectNone:
        OnSelectNone();
        return true;
    case kCommandInvertSelection:
        OnInvertSelection();
        return true;
    case kCommandSelectFromClipboard:
        OnSelectFromClipboard();
        return true;
    case kCommandMoveUp:
        OnMoveSelectedUp();
        return true;
    case kCommandMoveDown:
        OnMoveSelectedDown();
        return true;
    case kCommandMoveToTop:
        OnMoveSelectedToTop();
        return true;
    case kCommandMoveToBottom:
        OnMoveSelectedToBottom();
        return true;
    case kCommandSwapPair:
        SwapSelectedPair();
        return true;
    case kCommandRemoveSelected:
        RemoveSelectedRows();
        return true;
    case kCommandRandomOrder:
        OnRandomOrder();
        return true;
    case kCommandShowOnlyAffected:
        OnShowOnlyAffected();
        return true;
    case kCommandClearList:
        OnClearList();
        return true;
    case kCommandClearUnselected:
        OnClearUnselected();
        return true;
    case kCommandManualRename:
        OnManualRename();
        return true;
    case kCommandRefreshFolders:
        OnRefreshFolders();
        return true;
    case kCommandUpOneFolder:
        OnUpOneFolder();
        return true;
    case kCommandJumpToPath:
        OnJumpToPath();
        return true;
    case kCommandChooseColumns:
        OnChooseColumns();
        return true;
    case kCommandAutosizeColumns:
        OnAutosizeColumns();
        return true;
    case kCommandCustomColumn:
        OnCustomColumnContent();
        return true;
    case kCommandCopyContextPath:
        CopyContextPathToClipboard();
        return true;
    case kCommandContextPathToLocation:
        OnContextPathToNewLocation();
        return true;
    case kCommandOpenContainingFolder:
        OnOpenContainingFolder();
        return true;
    case kCommandFileProperties:
        OnShowFileProperties();
        return true;
    case kCommandExifInformation:
        OnShowExifInformation();
        return true;
    default:
        // False tells the caller the id is not a list or tree command, so it can be handled
        // elsewhere.
        return false;
    }
}

// Selection.

void CQuillmarkDlg::OnSelectAll()
{
    m_rowCommands->SelectAll();
}

void CQuillmarkDlg::OnSelectNone()
{
    m_rowCommands->SelectNone();
}

void CQuillmarkDlg::OnInvertSelection()
{
    m_rowCommands->InvertSelection();
}

void CQuillmarkDlg::OnSelectFromClipboard()
{
    // With no text on the clipboard the selection stays as it is.
    if (ClipboardHasText())
        m_rowCommands->SelectFromClipboardText(GetClipboardText());
}

// Row order and removal.

void CQuillmarkDlg::OnMoveSelectedUp()
{
    m_rowCommands->MoveSelected(RowMove::Up);
}

void CQuillmarkDlg::OnMoveSelectedDown()
{
    m_rowCommands->MoveSelected(RowMove::Down);
}

void CQuillmarkDlg::OnMoveSelectedToTop()
{
    m_rowCommands->MoveSelected(RowMove::ToTop);
}

void CQuillmarkDlg::OnMoveSelectedToBottom()
{
    m_rowCommands->MoveSelected(RowMove::ToBottom);
}

void CQuillmarkDlg::SwapRowsAndShow(int a, int b)
{
    m_rowCommands->SwapRowsAndShow(a, b);
}

void CQuillmarkDlg::SwapSelectedPair()
{
    m_rowCommands->SwapSelectedPair();
}

void CQuillmarkDlg::RemoveSelectedRows()
{
    m_rowCommands->RemoveSelectedRows();
}

void CQuillmarkDlg::OnRandomOrder()
{
    m_rowCommands->ShuffleRows();
}

void CQuillmarkDlg::OnShowOnlyAffected()
{
    m_rowCommands->ShowOnlyAffected();
}

void CQuillmarkDlg::OnClearList()
{
    m_rowCommands->ClearList();
}

void CQuillmarkDlg::OnClearUnselected()
{
    m_rowCommands->ClearUnselected();
}

void CQuillmarkDlg::CopyRowsToClipboard(int mode)
{
    m_rowCommands->CopyRowsToClipboard(mode);
}

void CQuillmarkDlg::FinishDragMove(int sourceRow, int targetRow)
{
    CShellListModel& model = m_list->Model();
    if (!model.IsValidRow(sourceRow))
        return;
    // An invalid target means a drop below the last row, so the row goes to the end.
    const int target = model.IsValidRow(targetRow) ? targetRow : model.GetRowCount();
    if (!model.DuplicateRow(sourceRow, target))
        return;
    // The copy is inserted at target first; a copy above the original pushes the original one row
    // down. For example, source 3 and target 1 give a copy at 1 and the original at 4.
    const int source = target < sourceRow ? sourceRow + 1 : sourceRow;
    model.DeleteRow(source);
    // The moved row stays the selected one, so it keeps its place in the renaming.
    const int landed = target > source ? target - 1 : target;
    model.SelectRow(landed);
    m_list->SetFocusRow(landed);
    PostRecomputeNames();
}

// The in-place rename of one row.

void CQuillmarkDlg::OnManualRename()
{
    const int row = m_list->Model().GetSingleSelection();
    // Needs exactly one selected row and no listing or run in progress, since a run writes rows by
    // index.
    if (row < 0 || m_listingBusy || m_renameRun->IsBusy())
        return;
    m_listTreeEvents->EditLabel(row);
}

void CQuillmarkDlg::SetManualRename(int row, const QString& typedName)
{
    m_renameRun->SetManualRename(row, typedName);
}

void CQuillmarkDlg::FinishManualRename()
{
    m_renameRun->FinishManualRename();
}

void CQuillmarkDlg::OnEndLabelEdit(int row, const QString& text, bool cancelled)
{
    // Any earlier pending manual rename is cleared before the new text is checked, so a cancelled
    // or unchanged edit leaves none behind.
    SetManualRename(-1, QString());
    // Letter case alone counts as a change.
    if (cancelled || text.isEmpty() || text == m_list->Model().GetItemName(row))
        return;
    // The row and typed name are stored in the run first; FinishManualRename then carries them
    // out.
    SetManualRename(row, text);
    FinishManualRename();
}

// Mouse actions.

void CQuillmarkDlg::OnListDoubleClick(int row)
{
    const CShellListModel& model = m_list->Model();
    if (!model.IsValidRow(row))
        return;
    const QString path = model.GetItemFullPath(row);
    if (!model.IsItemFolder(row)) {
        // Files are opened by the desktop; only folders go on to the tree.
        OpenWithShell(path);
        return;
    }
    // The tree reads the folder's parent again when the folder is new to it.
    const QModelIndex item = m_tree->ExpandToPath(path);
    // A cancelled tree search shows no message, because the person stopped it.
    if (!item.isValid() && !m_tree->SearchCancelled()) {
        // Gone meanwhile, or a path longer than the system takes: a double click that does nothing would
        // leave the person guessing.
        MessageBoxFor(QStringLiteral("找不到文件夹: ") + path, kMbOk | kMbIconWarning);
        return;
    }
    // Selecting the tree item makes the folder the one shown.
    m_tree->SelectItem(item);
}

namespace {

// The longest the menu waits to learn which selected items are gone from the disk.
constexpr int kGoneItemsCheckMs = 250;

// The selected rows whose items are still there; when the disk does not tell at once (a share that stopped
// answering), every selected row, as the list knows it.
std::vector<CShellContextMenu::ListedObject> ExistingObjects(const CShellListModel& model)
{
    std::vector<CShellContextMenu::ListedObject> objects;
    std::vector<std::string> natives;
    // The rows and their native name bytes are built in the same order, so index i in the answer
    // refers to objects[i].
    for (const int row : model.GetSelectedRows()) {
        objects.push_back({model.GetItemFullPath(row), model.IsItemFolder(row)});
        natives.push_back(NameBytes(objects.back().path).toStdString());
    }
    const std::optional<std::vector<char>> there = WaitAtMost<std::vector<char>>(
        [natives = std::move(natives)] {
            std::vector<char> found(natives.size(), 0);
            struct stat info { };
            for (size_t i = 0; i < natives.size(); ++i)
                found[i] = ::lstat(natives[i].c_str(), &info) == 0 ? 1 : 0;
            return found;
        },
        kGoneItemsCheckMs);
    if (!there)
        return objects;
    std::vector<CShellContextMenu::ListedObject> existing;
    for (size_t i = 0; i < objects.size(); ++i) {
        if ((*there)[i])
            existing.push_back(std::move(objects[i]));
    }
    return existing;
}

}  // namespace

void CQuillmarkDlg::OnListContextMenu(const QPoint& globalPos)
{
    const CShellListModel& model = m_list->Model();
    // Nothing is shown during a listing or when no row is selected.
    if (m_listingBusy || model.GetSelectedCount() == 0)
        return;
    QMenu copyMenu(QStringLiteral("剪贴板复制"));
    copyMenu.setObjectName(QStringLiteral("FILELIST"));
    AddCopyItems(copyMenu);

    const std::vector<CShellContextMenu::ListedObject> objects = ExistingObjects(model);
    int command = 0;
    // When every selected item is gone, the shell has nothing to act on, so only the copy submenu
    // is shown.
    if (objects.empty()) {
        if (const QAction* chosen = copyMenu.exec(globalPos))
            command = chosen->data().toInt();
    } else {
        CShellContextMenu shellMenu;
        shellMenu.SetListedObjects(objects);
        shellMenu.SetRemoveText(kRemoveFromShellMenu);
        QMenu* popup = shellMenu.GetMenu();
        popup->addMenu(&copyMenu);
        popup->addAction(QStringLiteral("打开包含文件夹"))->setData(kCommandOpenContainingFolder);
        popup->addAction(QStringLiteral("显示文件属性列表"))->setData(kCommandFileProperties);
        popup->addAction(QStringLiteral("显示 EXIF 信息 (.JPG 文件)"))->setData(kCommandExifInformation);
        popup->addSeparator();
        // Returns the data of one of this window's actions, or 0; the shell's own items are
        // handled inside the shell menu.
        command = shellMenu.ShowContextMenu(this, globalPos.x(), globalPos.y());
        // Detaches the local submenu before shellMenu and copyMenu are destroyed at the end of
        // this scope.
        popup->removeAction(copyMenu.menuAction());
        // Runs after the menu closes, so rows of items sent to the trash from the shell menu drop
        // out of the list at once.
        ForgetTrashedItems(shellMenu.GetTrashedPaths());
    }
    if (command != 0)
        OnListTreeCommand(command);
}

void CQuillmarkDlg::ForgetTrashedItems(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Rows and folders of items moved to the trash would only fail a rename later.
    if (m_list->Model().RemoveRowsOfGonePaths(paths) > 0)
        UpdateItemCounts();
    m_tree->DropGoneFolders(paths);
}

// Commands of the list's menu.

void CQuillmarkDlg::OnOpenContainingFolder()
{
    // Starting from -1 yields the first selected row; a multiple selection acts only on that row.
    const int row = m_list->Model().GetNextSelectedRow(-1);
    if (row < 0)
        return;
    const QString folder = GetParentFolder(m_list->Model().GetItemFullPath(row));
    if (!OpenWithShell(folder))
        MessageBoxFor(QStringLiteral("无法打开文件夹 ") + folder, kMbOk);
}

void CQuillmarkDlg::OnShowFileProperties()
{
    const int row = m_list->Model().GetNextSelectedRow(-1);
    if (row < 0)
        return;
    FilePropertyList records;
    FilePropertyIndex byLabel;
    FilePropertyIndex byName;
    // Both indexes are filled, but only the records reach the dialog.
    EnumerateFileProperties(m_list->Model().GetItemFullPath(row), records, byLabel, byName);
    CPropertiesDlg dialog(this);
    dialog.SetRecords(&records);
    dialog.exec();
}

void CQuillmarkDlg::OnShowExifInformation()
{
    const int row = m_list->Model().GetNextSelectedRow(-1);
    if (row < 0)
        return;
    CShowExifDlg dialog(this);
    // A file whose EXIF data cannot be loaded opens no dialog.
    if (dialog.LoadFile(m_list->Model().GetItemFullPath(row)))
        dialog.exec();
}

// The picture viewer follows the selection: one file row shows its picture, anything else none.

void CQuillmarkDlg::OnListSelectionChanged()
{
    const CShellListModel& model = m_list->Model();
    const int row = model.GetSingleSelection();
    // An empty path, for no row, several rows or a folder, clears the viewer.
    const QString path = row >= 0 && !model.IsItemFolder(row) ? model.GetItemFullPath(row) : QString();
    // A failed load is retried even for the same path, so selecting the file again can show it
    // once it is readable.
    if (path != m_pictureViewer->CurrentPath() || !m_pictureViewer->IsLoaded())
        m_pictureViewer->ShowFile(path);
}

// Dropped files and folders are listed at the top of the list, each item's rows above those of the items
// before it; Control replaces the rows. A drop of thousands is checked and listed by the listing's worker.

void CQuillmarkDlg::OnFileDropped(const QStringList& paths, bool controlHeld)
{
    if (paths.isEmpty())
        return;
    // A rename or undo holds the rows: the drop waits for its end, behind those dropped before it.
    if (m_renameRun->IsBusy()) {
        // Queued in arrival order together with the Control state each drop had.
        m_dropsAfterRun.emplace_back(paths, controlHeld);
        return;
    }
    // Also collects the worker of the last listing, which the drop's worker takes over from.
    m_listing->CancelFill();
    CancelRenamedRows();
    // The rows now belong to the drop's worker, so the window stops counting as busy with the old
    // listing.
    m_listingBusy = false;
    const DROPSETTINGS& settings = m_list->GetDropSettings();
    m_listing->FillDroppedAsync(paths, controlHeld,
                                [flags = settings.flags, extension = settings.filterExtension](QString& path) {
                                    switch (CheckDroppedPath(flags, extension, path)) {
                                    case DroppedFile:
                                        return DroppedPathKind::File;
                                    case DroppedFolder:
                                        return DroppedPathKind::Folder;
                                    default:
                                        return DroppedPathKind::Refused;
                                    }
                                });
}

void CQuillmarkDlg::StartDropsAfterRun()
{
    // Only one queued drop starts at a time; the rest wait until OnDropListed or OnScanFinished
    // calls this again.
    if (m_dropsAfterRun.empty() || m_renameRun->IsBusy() || IsListingInProgress())
        return;
    // The pair is copied out before erase, since a reference to the front element would dangle.
    const auto [paths, controlHeld] = m_dropsAfterRun.front();
    m_dropsAfterRun.erase(m_dropsAfterRun.begin());
    OnFileDropped(paths, controlHeld);
}

void CQuillmarkDlg::OnDropListed()
{
    QEvent reset(kResetStatusEvent);
    // Sent synchronously, so the status is reset before the recompute is posted.
    QCoreApplication::sendEvent(this, &reset);
    PostRecomputeNames();
    // Chains to the next queued drop, if any, now that this one is listed.
    StartDropsAfterRun();
}

// Columns.

void CQuillmarkDlg::OnChooseColumns()
{
    QMenu menu;
    // A false result means no menu to show, and nothing happens.
    if (!m_list->BuildColumnMenu(menu))
        return;
    const QRect frame = m_list->frameGeometry();
    // The menu opens 50 by 10 pixels inside the list's top-left corner, converted to screen
    // coordinates through the parent.
    const QPoint at = m_list->parentWidget()->mapToGlobal(frame.topLeft()) + QPoint(50, 10);
    if (const QAction* chosen = menu.exec(at))
        m_list->HandleColumnMenuCommand(chosen->data().toInt());
}

void CQuillmarkDlg::OnAutosizeColumns()
{
    m_list->AutoSizeColumn(-1, false);
}

void CQuillmarkDlg::OnCustomColumnContent()
{
    const QString current = m_list->Model().GetCustomTemplate();
    CCustomColumnContentDlg dialog(this);
    dialog.SetText(current);
    // A cancelled dialog or unchanged text changes nothing and does not list again.
    if (dialog.exec() != QDialog::Accepted || dialog.GetText() == current)
        return;
    SetCustomColumnContent(dialog.GetText());
    // The folder is listed again so that the new column gets filled.
    RefreshFileList();
}

void CQuillmarkDlg::SetCustomColumnContent(const QString& text)
{
    // A template of spaces alone counts as empty and hides the column.
    const QString trimmed = text.trimmed();
    m_list->Model().SetCustomTemplate(trimmed);
    m_preferences.customColumnContent = trimmed;
    if (!trimmed.isEmpty()) {
        // A non-empty template turns on EXIF and file-property extraction so the listing reads the
        // values the template may use; an empty one leaves both preferences as they were.
        m_preferences.extractExifData = 1;
        m_preferences.extractWindowsFileProperties = 1;
    }
    m_list->ShowColumn(ColCustom, !trimmed.isEmpty());
}
