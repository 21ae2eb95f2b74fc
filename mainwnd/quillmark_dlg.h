#pragma once

#include "app/core/ini_file.h"
#include "app/favourites/favourite_setup.h"
#include "app/favourites/favourites_window.h"
#include "app/settings/preference_set.h"
#include "app/settings/preferences_window.h"
#include "app/settings/profile_write_report.h"
#include "engine/new_name_window.h"
#include "engine/preview/preview_host.h"
#include "engine/preview/preview_runner.h"
#include "engine/rename/async_key_state.h"
#include "engine/rename/rename_host.h"
#include "engine/rename/rename_records.h"
#include "filelist/model/list_host_interfaces.h"
#include "filelist/model/listing/listing_owner.h"
#include "filelist/model/listing/renamed_rows_check.h"
#include "filelist/model/listing/shell_listing.h"
#include "mainwnd/closing_saves.h"
#include "mainwnd/own_files_at_start.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>

#include <memory>

// The profile section of the main window's own settings.
inline const QString kMainWindowSection = QStringLiteral("Main Window");
// Its values that the window reads at start and writes as they change.
inline const QString kExpandedValue = QStringLiteral("展开列表顶部");
inline const QString kMaximisedValue = QStringLiteral("最大化列表");

// Puts a favourites file first in the profile's list of recent ones.
void AddRecentFavourite(ProfileStore& profile, const QString& path);

class CCriteriaPanels;
class CGradientStatic;
class CHelpTooltip;
class CMainMenu;
class CPictureViewer;
class CQMKMainDlgEditBrowse;
class IListCommandHost;
class InstanceMessageServer;
class ListRowCommands;
class ListTreeEvents;
class QLabel;
class CShellTreeCtrl;
class CXHTMLStaticQMK;
class CXHTMLStaticQMKBottom;
class CMainScriptDataProvider;
class CMainStatusBar;
class CPLGradientStatic;
class QSpacerItem;
class CRenameRun;
class CShellListCtrl;
class CTreeListArea;
class ProfileStore;
class QAction;
class QBoxLayout;
class QLineEdit;
class QMenuBar;
class QPoint;
class QPushButton;

// The program's main window: the folder tree and the file list above the criteria panels. It owns the
// preview run, the listing and the rename run, and is the window each of them reports to.
class CQuillmarkDlg : public QDialog,
                      public IPreviewHost,
                      public IRenameHost,
                      public IListingOwner,
                      public INewNameWindow,
                      public PreferencesWindow,
                      public FavouritesWindow,
                      public ITemplateExpander {
    Q_OBJECT

public:
    // The profile stays the caller's. The preferences file is read at start and written at exit.
    CQuillmarkDlg(ProfileStore& profile, const QString& preferencesPath, const QString& commandLine, int fontStep = 0,
                  QWidget* parent = nullptr);
    ~CQuillmarkDlg() override;

    // The exit path of the close box and of Exit: preferences and layout saved, the modal loop ended.
    void OnCancel();
    void reject() override { OnCancel(); }
    // The close of a program told to end (a signal, the desktop session's end): as OnCancel, but nobody is
    // there to answer: the questions open are closed, none is asked and failures go to standard error.
    void EndSession();
    // Runs the window modally as the program's one loop, modal only to an owner it does not have, so
    // that the program's other windows (the picture viewer) still take clicks, keys and close requests.
    int exec() override;
    // Enter never closes the window.
    void accept() override { }

    // Criteria panels.
    void OnCriteriaGroupChanged(int boxId);
    void OnCriteriaEnableChanged(int n, bool post);
    bool IsCriteriaGroupActive(int boxId);
    bool IsFilterGroupChanged();
    void ResetCriteriaGroup(int n, bool recompute, bool relist);
    void OnResetAllCriteria();
    void UpdateSpecialStatus(int checkedBoxId);
    void RepaintCriteriaGroups();
    const RenameCriteria& GetCriteria() const { return m_criteria; }
    bool NotificationsEnabled() const { return m_notificationsEnabled; }

    // New names, rename and undo.
    void RefreshPreview() override;
    // The preview in steps, as typing asks for it; `statusAtEnd` shows once it has run.
    void PreviewInSteps(const QString& statusAtEnd) { m_preview.RequestRun(statusAtEnd); }
    void RunRename(bool preview, bool manual);
    void UndoRenames();
    void WriteUndoBatch();
    int OnRecomputeNames(quintptr wParam, qintptr lParam) { return m_preview.OnRecomputeNames(wParam, lParam); }
    const PreviewRunState& PreviewState() const { return m_preview.State(); }
    bool IsPreviewRunning() const { return m_preview.IsRunning(); }
    CRenameRun& Renamer() { return *m_renameRun; }

    // Listing.
    void RefreshFileList() override;
    bool IsListingBusy() const { return m_listingBusy; }
    CShellListCtrl& ListCtrl() { return *m_list; }
    CShellTreeCtrl& FolderTree() { return *m_tree; }
    CCriteriaPanels& Panels() { return *m_panels; }

    // Layout and status bar.
    void SetListLayout(bool expanded);
    void OnExpandList();
    void OnMaximiseList();
    bool IsListExpanded() const { return m_expanded; }
    bool IsListMaximised() const { return m_maximised; }
    void SetStatusMessage(const QString& text) override;
    void SetStatusFavouriteName(const QString& text);
    void UpdateItemCounts() override;
    QString StatusText(int pane) const;

    // The preview run's view of the window.
    CShellListModel& List() override;
    bool IsListingInProgress() override;
    const RenameCriteria& SaveCriteria() override;
    bool IsSubfolderListingOn() override;
    void SetJobOptions(NewNameJob& job) override;
    void ShowColumn(int column, bool show) override;
    void SetWaitCursor(bool on) override;
    void ShowExclamation(const QString& text) override;
    IKeyState& KeyState() override { return m_keys; }
    QObject* EventTarget() override { return this; }
    std::pair<int, int> VisibleRows() override;

    // The rename run's view.
    RenameSettings GetRenameSettings() override;
    void StoreDisplayWarningMessage(bool show) override;
    void StoreDisplayConfirmationMessage(bool show) override;
    void RetainNextNumber(int64_t next) override;
    bool AskYesNo(const QString& text, MessageIcon icon) override;
    void ShowMessage(const QString& text, MessageIcon icon) override;
    ErrorPromptAnswer AskErrorPrompt(const QString& text) override;
    WarnRenameResult ShowWarnRename(const QString& text, bool& showAgain) override;
    void ShowRenameComplete(const QString& summary, bool& showAgain) override;
    bool RunPreviewDialog(int rowCount, PreviewCellCallbackFn callback, void* context, bool showFolders,
                          bool locationChanges) override;
    QString AskUndoBatchPath() override;
    void StartProgress() override;
    void UpdateProgress(const QString& text) override;
    void SetProgressText(const QString& text) override;
    void CloseProgress() override;
    void PumpMessages() override;
    bool IsCloseRequested() override { return m_closeRequested; }
    void PostCommand(int command) override;
    void PostRecomputeNames() override;
    RenameHistoryList& UndoList() override { return m_undoList; }
    void ShowFilesRenamedBack(std::vector<RenamedBack> files) override;
    void ExpectFilesRenamedBack(size_t files) override;

    // The listing's view.
    void OnScanProgress() override;
    void OnScanFinished() override;
    void OnDropListed() override;
    void ShowListingMessage(const QString& text) override;

    // The new-name pipeline's view.
    ScriptRetryAnswer AskScriptRetry(const QString& text) override;
    void ShowDebugTrace(const QString& title, const QString& text) override;

    // Preferences at start and exit.
    bool AskYesNo(const QString& question) override;
    void ApplyPreferences(const PreferenceSet& preferences) override;
    QString ParseStartPathList(const QString& commandLine) override;
    PathKind StartPathKind(const QString& path) override;
    void LoadFavourites(const QString& path, bool selectStoredFolder) override;
    void SelectFolderInTree(const QString& path, bool walkUp) override;
    void ClearSubfoldersCheck() override;
    bool IsVirtualFolderSelected() override;
    QString SelectedFolderPath() override;
    void SetSortColumn(int column, bool ascending) override;
    int SortColumn() override;
    bool SortAscending() override;
    void CancelFolderListing() override;
    void SaveCurrentFavourite() override;
    const PreferenceSet& Preferences() const { return m_preferences; }

    // Favourites files.
    FavouriteSetup CurrentSetup() override;
    void ApplySetup(const FavouriteSetup& setup) override;
    bool HasSelectedFolder() override;
    void ExpandTreeToPath(const QString& folder) override;
    void SelectPathInTree(const QString& folder) override;
    void AddRecentFile(const QString& path) override;
    void ShowCurrentFavourite(const QString& fileName, const QString& windowTitle) override;
    void ShowError(const QString& message) override;
    bool WaitForFavouritesFile(const std::function<void()>& step) override;

    // The list's custom column.
    QString ExpandItemTemplate(const QString& itemTemplate, int row, bool fileProperties, bool exif,
                               bool invalidCharacters) override;

    // A second start handed its command line over: left in the shared area, or whole over the socket.
    // Either way the window comes forward first, restored when it was minimised.
    void OnCommandLineHandedOver();
    void TakeHandedOverCommandLine(const QString& commandLine);
    // Command lines handed over once the window had begun to close, in their order: a start of their own opens
    // them once this instance has ended.
    const QStringList& HandedOverWhileClosing() const { return m_handedOverWhileClosing; }
    // Takes the hand-overs that the server receives.
    void ServeHandOver(InstanceMessageServer& server);

    // Commands of the file list (quillmark_dlg_list_commands.cpp). A command number of the list or
    // the tree runs through OnListTreeCommand, which is false for any other number.
    bool OnListTreeCommand(int command);
    void OnSelectAll();
    void OnSelectNone();
    void OnInvertSelection();
    void OnSelectFromClipboard();
    void OnMoveSelectedUp();
    void OnMoveSelectedDown();
    void OnMoveSelectedToTop();
    void OnMoveSelectedToBottom();
    void SwapRowsAndShow(int a, int b);
    void SwapSelectedPair();
    void RemoveSelectedRows();
    void OnRandomOrder();
    void OnShowOnlyAffected();
    void OnClearList();
    void OnClearUnselected();
    void CopyRowsToClipboard(int mode);
    void OnManualRename();
    void SetManualRename(int row, const QString& typedName);
    void FinishManualRename();
    // The in-place edit ended; cancelled when Escape ended it.
    void OnEndLabelEdit(int row, const QString& text, bool cancelled);
    void OnListDoubleClick(int row);
    void OnListContextMenu(const QPoint& globalPos);
    // Drops the rows and tree items at or inside the paths, which the list's or the tree's menu moved
    // to the trash.
    void ForgetTrashedItems(const QStringList& paths);
    void OnOpenContainingFolder();
    void OnShowFileProperties();
    void OnShowExifInformation();
    void OnViewRenamePairs();
    void OnListSelectionChanged();
    void OnFileDropped(const QStringList& paths, bool controlHeld);
    // The first of the drops kept during a run, once no run holds the rows and no listing runs; the next
    // follows its end.
    void StartDropsAfterRun();
    // Moves the dragged row before the row at `targetRow` (-1: to the end).
    void FinishDragMove(int sourceRow, int targetRow);
    void OnChooseColumns();
    void OnAutosizeColumns();
    void OnCustomColumnContent();
    void SetCustomColumnContent(const QString& text);

    // Commands of the folder tree and the path box (quillmark_dlg_tree_commands.cpp).
    void OnRefreshFiles();
    void OnRefreshFolders();
    void OnUpOneFolder();
    void OnFolderUpButton();
    void OnJumpToPath();
    int OnGoToTypedPath();
    void OnTreeContextMenu(int x, int y);
    bool CopyContextPathToClipboard();
    void OnContextPathToNewLocation();
    void OnOpenDeferredPath();
    // Lists the folder on the listing thread, whether the tree holds it or not.
    void ListFolder(const QString& folder);
    // Files renamed back show under their old names in the rows they have, once a check off the window's
    // thread finds that the folder holds what the rows then name and nothing more; otherwise the folder is
    // listed again. The list is busy as with a listing meanwhile.
    void ListRenamedBackInPlace(std::vector<RenamedBack> files);
    // Stops the check and a taking-over of rows under way, for a listing or a drop that replaces the rows.
    void CancelRenamedRows();
    QString ContextPath() const { return m_contextPath; }

    // Controls beside the panels; Revert is enabled while a favourites file is loaded.
    CQMKMainDlgEditBrowse& PathBox() { return *m_pathBrowse; }
    QPushButton* PreviewButton() const { return m_previewButton; }
    QPushButton* RevertButton() const { return m_revertButton; }
    QPushButton* FolderUpButton() const { return m_folderUpButton; }
    QPushButton* HelpButton() const { return m_helpButton; }
    CXHTMLStaticQMK* HintLabel() const { return m_hintLabel; }
    CXHTMLStaticQMK* ProductLine() const { return m_productLine; }
    CPLGradientStatic* Banner() const { return m_banner; }
    CXHTMLStaticQMKBottom* BottomBar() const { return m_bottomBar; }
    CHelpTooltip* FieldTooltip() const { return m_fieldTooltip; }

    // Shows or closes the picture viewer as "Display Picture Viewer" says.
    void ApplyPictureViewerOption();
    CPictureViewer* PictureViewer() const { return m_pictureViewer.get(); }
    // Commands of the menu, the keys and the buttons, by command number.
    void OnCommand(int command);
    CMainMenu& MainMenu() { return *m_menu; }
    // Enabled states and check marks of every command, after whatever they depend on changed.
    void UpdateCommandStates();
    bool IsCommandEnabled(int command);
    // 1 checked, 0 unchecked, -1 for a command without a check mark.
    int CommandCheckState(int command);

    // Favourites.
    void OnFavouriteNew();
    void OnFavouriteOpen();
    void OnFavouriteSave();
    void OnFavouriteSaveAs();
    void OnRevertFavourite();
    void OnOpenFavouriteMessage(const QString& path);

    // Imported rename pairs.
    void OnImportRenamePairs();
    void OnClearRenamePairs();
    void UpdatePairsImportedLabel();
    const ImportedRenamePairs& RenamePairs() const { return m_criteria.renamePairs; }

    // Options carried over to the list.
    void ApplySizeUnit();
    void ApplyGridlines();
    void ApplyGroupAffected();
    void ApplyLogicalSorting();
    void ApplySortFoldersWithFiles();
    bool IsAlwaysOnTop() const { return m_alwaysOnTop; }

    // Special panel.
    void OnChangeAttributes();
    void OnChangeTimestamps();
    void OnCharacterTranslations();
    void OnJavaScriptRenaming();

    // Fields, tree, font and help.
    int GetZoomableFocusId();
    void OnZoomField();
    void OnShowHideTree();
    bool IsTreeShown() const;
    int FontStep() const { return m_fontStep; }
    void OnHelp();
    // Shift+F1: the help line of the focused control in a popup at the mouse pointer.
    void OnContextHelp();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows the rows the check answered for, or lists the folder when they are not what a listing would show.
    void OnRenamedRowsChecked();
    // Whether the rows, the folder's and nothing else, can be checked by the folder's names alone.
    bool RowsShowNamesAlone();
    // Starts copying the rows' names for the check; false when the rows cannot be checked by names alone.
    bool StartRowNamesCopy(size_t files = 0);
    // Copies the rows' names for the check a slice at a time, then starts it once the files are known.
    void ContinueRowNamesCopy();
    // Takes the rows over a slice at a time, then frees what the check was given and answered.
    void ContinueRowsAgain();
    void ListAgainAfterRenamedRows();
    void BuildControls();
    QWidget* BuildCaptionRow();
    void ArrangeCaptionRow(QWidget* row, bool stacked);
    void BuildBottomArea(QBoxLayout* layout);
    void SetUpControls();
    void ShowFirstRunHint();
    // The hint label with this text, sized to it; the first-run hint and the imported-pairs mark share it.
    void ShowHintLabel(const QString& html);
    // The heights and widths taken from the font, measured again whenever the font changes.
    void SizeToFont();
    void UpdateProductLine();
    void FitColumnsToScreen();
    QString FontStepNotice() const;
    // The font step the window shows: the one asked, less the steps a small screen took off.
    int FontStepInEffect() const;
    void AttachFieldTooltips();
    QMenuBar* BuildMenu();
    void ConnectPanels();
    void OnInitDialog();
    void RestoreLayout();
    // Waits for the saves that closing started, once the window is gone, and tells what failed; saves still
    // blocked past the limit are named on stderr and left behind.
    void FinishClosingSaves();
    void ApplyFirstRun();
    void OnRemoveRangeEdited(int id);
    void OnAutoDateTypeChosen(int index);
    void OnBrowseNewLocation();
    void OnSpecialCheckClicked(int id, bool checked);
    void OnFilterChanged();
    void OnTreeFolderSelected();
    void OnResetStatusMessage();
    void SetUpListAndTreeCommands();
    // A handed-over folder that the tree cannot show: the person is told, nothing else is listed.
    bool SelectExistingFolder(const QString& folder);
    void SetUpCommands();
    void RunCommand(int command);
    void FlipOption(int command);
    void ChooseColour(int command);
    void ChangeFontStep(int step);
    void OpenHelpCommand(int command);
    void OnRecentFile(int index);
    void FillRecentFavouritesMenu();
    void ToggleAlwaysOnTop();
    QString ChooseFavouriteFile(bool save);
    quint32 MessageBoxFor(const QString& text, quint32 type);
    void AfterRenameRun();
    // Opens what a start handed over; true when that is a folder, whose listing is then asked for.
    bool OpenHandedOverPaths(const QString& commandLine);
    void ShowListingStatus(const QString& text);
    // Shows the rows a run changed: now, or when the last showing is long enough ago.
    void FlushRowUpdates(bool now);
    void ShowBoxesAfterListing();

    ProfileStore& m_profile;
    ProfileWriteReport m_profileReport;
    COwnFilesOffTheWindow m_ownFiles;
    CINIFile m_ini;
    QString m_commandLine;
    int m_fontStep;

    RenameCriteria m_criteria;
    FavouriteSelections m_filters;
    PreferenceSet m_preferences;
    // The current favourites file did not answer when it was to be read, and nothing was saved to it since:
    // the criteria on show are not its own, so the save at exit leaves it alone.
    bool m_favouriteUnread = false;
    bool m_favouriteWaitGivenUp = false;
    RenameHistoryList m_undoList;
    AsyncKeyState m_keys;

    CPLGradientStatic* m_caption = nullptr;
    QLineEdit* m_pathBox = nullptr;
    QWidget* m_captionRow = nullptr;
    CShellTreeCtrl* m_tree = nullptr;
    CShellListCtrl* m_list = nullptr;
    CTreeListArea* m_treeListArea = nullptr;
    CCriteriaPanels* m_panels = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_maximiseButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_revertButton = nullptr;
    QPushButton* m_folderUpButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    CQMKMainDlgEditBrowse* m_pathBrowse = nullptr;
    CGradientStatic* m_criteriaLine = nullptr;
    CGradientStatic* m_buttonsLine = nullptr;
    CXHTMLStaticQMK* m_hintLabel = nullptr;
    CXHTMLStaticQMK* m_productLine = nullptr;
    CPLGradientStatic* m_banner = nullptr;
    QSpacerItem* m_belowButtons = nullptr;
    CXHTMLStaticQMKBottom* m_bottomBar = nullptr;
    CHelpTooltip* m_fieldTooltip = nullptr;
    std::unique_ptr<CPictureViewer> m_pictureViewer;
    CMainStatusBar* m_statusBar = nullptr;
    std::unique_ptr<CMainMenu> m_menu;

    std::unique_ptr<CShellListing> m_listing;
    RenamedRowsCheck m_renamedRowsCheck;
    QSocketNotifier* m_renamedRowsWake = nullptr;
    // The check the rows wait for (0 = none), and the rows as it saw them.
    int m_renamedRowsTicket = 0;
    int m_renamedRowsReorderCount = 0;
    int m_renamedRowsCount = 0;
    // Files an undo renamed back, shown once the undo lets the rows go.
    std::vector<RenamedBack> m_renamedBackAfterRun;
    // What the check is to be given, while the rows' names are copied.
    struct RowNamesForCheck {
        QString folder;
        ListedKinds kinds;
        std::vector<RenamedBack> files;
        std::vector<RowNameCopy> names;
        bool filesKnown = false;  // the undo has ended and told them
        // Room for the check's answer, touched while the renames run: a first touch costs a fault a page.
        size_t expectedFiles = 0;
        std::vector<RowNewName> room;
    };
    std::unique_ptr<RowNamesForCheck> m_rowNamesCopy;
    // The check's answer while the rows take it over, and until it is freed.
    struct RowsAgain {
        RenamedRowsAnswer answer;
        RowsAgainCursor cursor;
        bool applied = false;
    };
    std::unique_ptr<RowsAgain> m_rowsAgain;
    // Rename runs that changed the rows since they were listed, and the rows' order count at the listing's end.
    int m_runsSinceListing = 0;
    int m_listingReorderCount = -1;
    CPreviewRunner m_preview {*this};
    std::unique_ptr<CRenameRun> m_renameRun;
    std::unique_ptr<CMainScriptDataProvider> m_scriptData;
    std::unique_ptr<IListCommandHost> m_rowCommandHost;
    std::unique_ptr<ListRowCommands> m_rowCommands;
    std::unique_ptr<ListTreeEvents> m_listTreeEvents;
    QString m_contextPath;
    QString m_deferredNetworkPath;

    QFont m_boldGroupFont;
    QFont m_normalFont;
    QPointer<QWidget> m_progressPopup;
    qint64 m_progressMark = 0;
    QString m_startSelection;
    bool m_notificationsEnabled = false;
    bool m_listingBusy = false;
    // Whether the listing writes its progress and folder into the status line: not for the listing
    // that a rename or undo asked for, whose closing message stays.
    bool m_listingOwnsStatus = false;
    bool m_closeRequested = false;
    bool m_relistAfterRun = false;  // a listing asked for while a rename or undo ran
    // Drops that came while a rename or undo ran, in their order: their paths and whether Control was held.
    std::vector<std::pair<QStringList, bool>> m_dropsAfterRun;
    // The program's own files that stopped answering while a rename or undo ran, told once it has ended.
    QStringList m_toldAfterRun;
    // Command lines handed over while a rename or undo ran, taken once it has ended.
    QStringList m_handedOverDuringRun;
    // Boxes of a run that asked for a listing, with their types: shown once the listing is in, so that
    // they stand over rows that match the disk.
    std::vector<std::pair<QString, quint32>> m_boxesAfterListing;
    bool m_waitCursorShown = false;
    QElapsedTimer m_rowUpdateMark;
    bool m_closed = false;
    bool m_sessionEnding = false;
    QStringList m_handedOverWhileClosing;
    // Whether the criteria panels have shown a set-up (a favourites file's or the defaults).
    bool m_setupShown = false;
    CClosingSaves m_closingSaves;
    bool m_expanded = false;
    bool m_maximised = false;
    bool m_alwaysOnTop = false;
    bool m_clipboardHasText = false;
};
