/*
 * Routes the main window's menu commands, shortcuts and signals into one handler, and keeps each
 * menu item's enabled and checked state in step with the dialog's state. BuildMenu creates the
 * menu and makes every menu refresh those states when it opens. SetUpCommands marks which items
 * are checkable, restores the always-on-top setting, and connects the panels, list selection,
 * focus and clipboard to the same refresh. OnCommand refreshes the states, drops any command whose
 * item is disabled, then sends option switches to FlipOption and everything else to RunCommand,
 * which dispatches by range, by table and by switch, ending with the help commands.
 * IsCommandEnabled and CommandCheckState supply the states for both the menu items and that guard.
 */
#include "quillmark_dlg.h"

#include "control_help_texts.h"
#include "criteria_group_box.h"
#include "criteria_panels.h"
#include "free_text_fields.h"
#include "list_command_ids.h"
#include "main_commands.h"
#include "main_menu.h"
#include "tree_list_area.h"

#include "app/core/activity_log.h"
#include "app/core/clipboard_text.h"
#include "app/core/desktop_services.h"
#include "app/core/module_version.h"
#include "engine/preview/recompute_request.h"
#include "engine/rename/rename_run.h"
#include "engine/text/module_paths.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/viewer/picture_viewer.h"
#include "mainwnd/dialogs/about_dlg.h"
#include "mainwnd/dialogs/help_topics.h"
#include "mainwnd/dialogs/text_field_dialogs.h"
#include "mainwnd/dialogs/tip_dlg.h"
#include "platform/profile_store.h"
#include "ui/colour_ref.h"
#include "ui/extended_message_box.h"
#include "ui/help_text_popup.h"
#include "ui/help_tooltip.h"
#include "ui/system_message_box.h"
#include "ui/xhtml_static_qmk.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

// Value name in the main window section of the profile; it is stored as 1 or 0 and read back at
// start-up by SetUpCommands.
const QString kAlwaysOnTopValue = QStringLiteral("AlwaysOnTop");

// The preference each switch flips.
struct OptionSwitch {
    // Command id that the menu item raises; it is also the key FindOptionSwitch looks up.
    int command;
    // Pointer to the int preference this switch toggles between 0 and 1. CommandCheckState and
    // FlipOption both reach the preference through it.
    int PreferenceSet::*member;
};

// Lists every command that is a plain on/off option. Being listed here is what sends a command to
// FlipOption rather than RunCommand, and what makes its menu item checkable.
constexpr OptionSwitch kOptionSwitches[] = {
    {kCommandAutoSaveFavourite, &PreferenceSet::autoSaveFavouriteOnExit},
    {kCommandStoreFavouritePaths, &PreferenceSet::storeFavouritePathnames},
    {kCommandAutoSelectEntries, &PreferenceSet::autoSelectEntries},
    {kCommandWarnBeforeRename, &PreferenceSet::displayWarningMessage},
    {kCommandConfirmAfterRename, &PreferenceSet::displayConfirmationMessage},
    {kCommandPreventDuplicates, &PreferenceSet::preventDuplicates},
    {kCommandRetainAutonumber, &PreferenceSet::retainAutonumber},
    {kCommandReverseOrder, &PreferenceSet::reverseOrder},
    {kCommandDisplayIcons, &PreferenceSet::displayIcons},
    {kCommandIncludeSugarJs, &PreferenceSet::includeSugarJs},
    {kCommandIncludeDateJs, &PreferenceSet::includeDateJs},
    {kCommandGridlines, &PreferenceSet::displayGridlines},
    {kCommandHighlightActive, &PreferenceSet::highlightActiveCriteria},
    {kCommandGroupAffected, &PreferenceSet::groupAffectedFiles},
    {kCommandLogicalSort, &PreferenceSet::logicalSorting},
    {kCommandSortFoldersWithFiles, &PreferenceSet::sortFoldersWithFiles},
    {kCommandPictureViewer, &PreferenceSet::displayPictureViewer},
    {kCommandIgnoreFileExtensions, &PreferenceSet::ignoreFileExtensions},
    {kCommandIgnoreFolderExtensions, &PreferenceSet::ignoreFolderExtensions},
    {kCommandExtractExif, &PreferenceSet::extractExifData},
    {kCommandExtractId3, &PreferenceSet::extractId3Data},
    {kCommandExtractFileProperties, &PreferenceSet::extractWindowsFileProperties},
    {kCommandLogActivity, &PreferenceSet::logActivity},
    {kCommandOverwriteTargets, &PreferenceSet::overwriteTargetFiles},
    {kCommandAllowFolderCreation, &PreferenceSet::allowFolderCreation},
};

// Linear scan of the switch table. The returned pointer refers to static storage, so callers may
// keep it.
const OptionSwitch* FindOptionSwitch(int command)
{
    for (const OptionSwitch& option : kOptionSwitches)
        if (option.command == command)
            return &option;
    // The command is not an option switch; OnCommand then runs it through RunCommand instead.
    return nullptr;
}

// "Display Filesizes As" of each size command.
int SizeUnitOf(int command)
{
    // Maps each size command to the stored unit code 1 to 5. Returning 0 means the command is not
    // a size command, so callers treat a nonzero result as the test.
    switch (command) {
    case kCommandSizeBytes:
        return 1;
    case kCommandSizeKilobytes:
        return 2;
    case kCommandSizeMegabytes:
        return 3;
    case kCommandSizeGigabytes:
        return 4;
    case kCommandSizeMixed:
        return 5;
    default:
        return 0;
    }
}

// Returns the preference holding the colour a colour command edits, or nullptr for any other
// command. RunCommand uses the null result to tell colour commands apart.
int PreferenceSet::*ColourOf(int command)
{
    switch (command) {
    case kCommandColourValidName:
        return &PreferenceSet::colourNewNameOk;
    case kCommandColourInvalidName:
        return &PreferenceSet::colourNewNameInvalid;
    case kCommandColourActiveCriteria:
        return &PreferenceSet::colourActiveCriteria;
    default:
        return nullptr;
    }
}

// The maker's pages the help menu and the about box open.
QString MakerPage(const char* page)
{
    // Joins the site constant and the page suffix with no separator, so the page argument carries
    // its own trailing slash or query.
    return QString::fromLatin1(kProductWebSite) + QString::fromLatin1(page);
}

}  // namespace

// Each menu action reports its id to OnCommand, so clicks get the same enabled check as posted
// commands and typed shortcuts.
QMenuBar* CQuillmarkDlg::BuildMenu()
{
    m_menu = std::make_unique<CMainMenu>(this, [this](int command) { OnCommand(command); });
    // The recent-files submenu is rebuilt just before it opens, because its items change whenever
    // favourites are saved or opened.
    connect(m_menu->Menu(m_menu->RecentFilesMenuPath()), &QMenu::aboutToShow, this,
            &CQuillmarkDlg::FillRecentFavouritesMenu);
    for (QMenu* menu : m_menu->Menus())
        connect(menu, &QMenu::aboutToShow, this, &CQuillmarkDlg::UpdateCommandStates);
    return m_menu->Bar();
}

void CQuillmarkDlg::SetUpCommands()
{
    // Only commands that report a check state of 0 or 1 become checkable; those reporting -1 stay
    // plain items.
    for (auto [id, action] : m_menu->Actions().asKeyValueRange())
        action->setCheckable(CommandCheckState(id) >= 0);
    // Toggling from the starting state applies the stored setting. ToggleAlwaysOnTop also writes
    // the value back to the profile, which leaves it unchanged.
    if (m_profile.integer(kMainWindowSection, kAlwaysOnTopValue, 0) != 0)
        ToggleAlwaysOnTop();
    connect(m_panels, &CCriteriaPanels::specialSettingRequested, this, [this](int checkId) {
        // Maps a special-setting checkbox to the command that opens its settings dialog. An id
        // missing from the map yields 0.
        static const QHash<int, int> commandOfCheck = {{kCheckSpecialAttributes, kCommandChangeAttributes},
                                                       {kCheckSpecialTimestamps, kCommandChangeTimestamps},
                                                       {kCheckSpecialTranslations, kCommandCharacterTranslations},
                                                       {kCheckSpecialScript, kCommandJavaScriptRenaming}};
        // The command is posted rather than run here, so it runs after the panel's signal handling
        // has finished.
        PostCommand(commandOfCheck.value(checkId));
    });
    // The rename button changes what can be undone, so the undo items are refreshed after a click.
    connect(m_renameButton, &QPushButton::clicked, this, &CQuillmarkDlg::UpdateCommandStates);
    // Rename, manual rename and debug depend on how many rows are selected.
    connect(&m_list->Model(), &CShellListModel::RowSelectionChanged, this, &CQuillmarkDlg::UpdateCommandStates);
    // Only the zoom item depends on the focus; focus also moves while widgets are being destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // Once the dialog is closed, its menu is no longer updated while the remaining widgets
        // lose focus.
        if (!m_closed)
            m_menu->Action(kCommandZoomField)->setEnabled(GetZoomableFocusId() != 0);
    });
    // Asking the clipboard may wait on another program, so its state is kept as it changes.
    m_clipboardHasText = ClipboardHasText();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_clipboardHasText = ClipboardHasText();
        UpdateCommandStates();
    });
    // Keys find their command's state current, whatever changed since the last update.
    qApp->installEventFilter(this);
    // Fills the recent list, the pairs label, the item states and the picture viewer once at
    // start, because no signal has fired yet.
    FillRecentFavouritesMenu();
    UpdatePairsImportedLabel();
    UpdateCommandStates();
    ApplyPictureViewerOption();
}

bool CQuillmarkDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A ShortcutOverride arrives before a shortcut is matched. Refreshing here means a shortcut
    // bound to a now-disabled action does not fire, and one that has become enabled does.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys in this window trigger the refresh; keys in other windows of the application
        // are ignored.
        if (widget && widget->window() == this)
            UpdateCommandStates();
    } else if (m_sessionEnding && event->type() == QEvent::Show) {
        // A question still being built when the session began to end shows only now: nobody answers it either.
        auto* dialog = qobject_cast<QDialog*>(watched);
        // A dialog that becomes visible while the session is ending is rejected. The zero-delay
        // timer lets its show finish first, and the dialog's modal loop then returns as if
        // cancelled.
        if (dialog && dialog != this && dialog->isWindow())
            QTimer::singleShot(0, dialog, &QDialog::reject);
    } else if (watched == static_cast<QObject*>(m_hintLabel) && event->type() == QEvent::MouseButtonRelease) {
        // A click on the pairs hint label acts as the View Rename Pairs command. When no pairs are
        // loaded, OnCommand ignores it because that item is disabled.
        OnCommand(kCommandViewRenamePairs);
        // Consumes the release so the label does no further handling of the click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CQuillmarkDlg::OnCommand(int command)
{
    // Refreshes before the guard, so IsCommandEnabled judges the command against the current state
    // rather than the last menu opening.
    UpdateCommandStates();
    // A posted or typed command whose item is disabled does what a click on the item would: nothing.
    if (!IsCommandEnabled(command))
        return;
    // Option switches are found first, so a command in the switch table never reaches RunCommand.
    if (FindOptionSwitch(command))
        FlipOption(command);
    else
        RunCommand(command);
    // A command such as Exit can close the dialog, and nothing is updated after that.
    if (!m_closed)
        UpdateCommandStates();
}

void CQuillmarkDlg::RunCommand(int command)
{
    // Recent items carry consecutive ids; for example, kCommandRecentFileFirst + 2 opens entry 2
    // of the list.
    if (command >= kCommandRecentFileFirst && command <= kCommandRecentFileLast) {
        OnRecentFile(command - kCommandRecentFileFirst);
        return;
    }
    // A size command stores its unit, passes it to the list model, and posts a recompute so new
    // names built from sizes use the new unit.
    if (SizeUnitOf(command) != 0) {
        m_preferences.displayFilesizesAs = SizeUnitOf(command);
        ApplySizeUnit();
        PostRecomputeNames();
        return;
    }
    // Colour commands are recognised by ColourOf before the switch, so none of them needs its own
    // case.
    if (ColourOf(command)) {
        ChooseColour(command);
        return;
    }
    switch (command) {
    case kCommandFavouriteNew:
        OnFavouriteNew();
        break;
    case kCommandFavouriteOpen:
        OnFavouriteOpen();
        break;
    case kCommandFavouriteSave:
        OnFavouriteSave();
        break;
    case kCommandFavouriteSaveAs:
        OnFavouriteSaveAs();
        break;
    case kCommandExit:
        OnCancel();
        break;
    case kCommandRefreshFiles:
        OnRefreshFiles();
        break;
    case kCommandShowHideTree:
        OnShowHideTree();
        break;
    case kCommandZoomField:
        OnZoomField();
        break;
    case kCommandImportRenamePairs:
        OnImportRenamePairs();
        break;
    case kCommandViewRenamePairs:
        OnViewRenamePairs();
        break;
    case kCommandClearRenamePairs:
        OnClearRenamePairs();
        break;
    case kCommandDebugNewName:
        m_preview.OnDebugNewName();
        break;
    case kCommandResetAllCriteria:
        OnResetAllCriteria();
        break;
    case kCommandRevertFavourite:
        OnRevertFavourite();
        break;
    case kCommandPreview:
        // The first argument selects a preview run instead of a real rename.
        RunRename(true, false);
        break;
    case kCommandRename:
        RunRename(false, false);
        break;
    case kCommandUndoRename:
        UndoRenames();
        break;
    case kCommandWriteUndoBatch:
        WriteUndoBatch();
        break;
    case kCommandAlwaysOnTop:
        ToggleAlwaysOnTop();
        break;
    case kCommandExpandList:
        OnExpandList();
        break;
    case kCommandMaximiseList:
        OnMaximiseList();
        break;
    case kCommandFontLarger:
        // The font step only changes at the next start, so each click writes the current step plus
        // or minus one, not a running total.
        ChangeFontStep(m_fontStep + 1);
        break;
    case kCommandFontSmaller:
        ChangeFontStep(m_fontStep - 1);
        break;
    case kCommandFontReset:
        ChangeFontStep(0);
        break;
    case kCommandChangeAttributes:
        OnChangeAttributes();
        break;
    case kCommandChangeTimestamps:
        OnChangeTimestamps();
        break;
    case kCommandCharacterTranslations:
        OnCharacterTranslations();
        break;
    case kCommandJavaScriptRenaming:
        OnJavaScriptRenaming();
        break;
    case kCommandHelpTopic:
        OnHelp();
        break;
    default:
        // Commands that are neither list nor tree commands fall through to the help commands.
        // Anything unknown there is ignored.
        if (!OnListTreeCommand(command))
            OpenHelpCommand(command);
        break;
    }
}

void CQuillmarkDlg::OpenHelpCommand(int command)
{
    switch (command) {
    case kCommandHelpContents:
        OpenHelpTopic(QStringLiteral("::/contents.htm"));
        break;
    case kCommandHelpIndex:
        OpenHelpTopic(QStringLiteral("::/helpindex.htm"));
        break;
    case kCommandHelpSearch:
        OpenHelpTopic(QStringLiteral("::/search.htm"));
        break;
    case kCommandTipOfTheDay: {
        // The tip dialog runs modally, with no parent and an empty string as its second argument.
        CTipDlg tip(nullptr, QString(), m_ini);
        tip.exec();
        break;
    }
    case kCommandAbout: {
        CAboutDlg about(this);
        // The about box's buttons route through OnCommand, so they get the same enabled check and
        // state refresh as menu clicks.
        connect(&about, &CAboutDlg::checkForUpdatesRequested, this, [this] { OnCommand(kCommandUpdateCheck); });
        connect(&about, &CAboutDlg::licenceAgreementRequested, this, [this] { OnCommand(kCommandLicence); });
        about.exec();
        break;
    }
    case kCommandOnlineForum:
        OpenWithShell(MakerPage("forum/"));
        break;
    case kCommandDonation:
        OpenWithShell(MakerPage("donate/"));
        break;
    case kCommandUpdateCheck: {
        CModuleVersion version;
        // If the version resource cannot be loaded, the text is empty and the page is opened with
        // an empty version value.
        const QString text = version.LoadVersionInfo() ? version.GetValue(QStringLiteral("ProductVersion")) : QString();
        OpenWithShell(MakerPage("update/?version=") + QString(text).replace(u',', u'.').replace(u' ', u'\n'));
        break;
    }
    case kCommandLicence: {
        const QString licence = GetModuleFolder() + QStringLiteral("license.txt");
        // The local licence file is tried first. If it does not exist, or the shell fails to open
        // it, the online licence page opens instead.
        if (!QFileInfo(licence).isFile() || !OpenWithShell(licence))
            OpenWithShell(MakerPage("licence/"));
        break;
    }
    default:
        break;
    }
}

void CQuillmarkDlg::UpdateCommandStates()
{
    // States can be requested by signals before BuildMenu has made the menu, and there is nothing
    // to update then.
    if (!m_menu)
        return;
    for (auto [id, action] : m_menu->Actions().asKeyValueRange()) {
        // The first recent-file action is managed by FillRecentFavouritesMenu, and setting its
        // state here would override that.
        if (id == kCommandRecentFileFirst)
            continue;  // follows the recent-file list when its menu opens
        action->setEnabled(IsCommandEnabled(id));
        const int check = CommandCheckState(id);
        // A value of -1 marks an item with no check mark, so its checked state is left alone.
        if (check >= 0)
            action->setChecked(check != 0);
    }
    // The revert button follows the Revert Favourite command, and the button may not exist.
    if (m_revertButton)
        m_revertButton->setEnabled(IsCommandEnabled(kCommandRevertFavourite));
}

bool CQuillmarkDlg::IsCommandEnabled(int command)
{
    const CShellListModel& model = m_list->Model();
    switch (command) {
    case kCommandUndoRename:
    case kCommandWriteUndoBatch:
        // Undo is refused while a rename run is still busy, even when undo entries exist.
        return !m_undoList.empty() && !m_renameRun->IsBusy();
    case kCommandRename:
        return model.GetSelectedCount() > 0;
    case kCommandDebugNewName:
    case kCommandManualRename:
        // Debugging a new name and manual renaming both act on exactly one selected row.
        return model.GetSelectedCount() == 1;
    case kCommandSelectFromClipboard:
        // Uses the flag kept by the clipboard signal rather than asking the clipboard, which could
        // wait on another program.
        return m_clipboardHasText;
    case kCommandRevertFavourite:
        return !m_preferences.favouritePath.isEmpty();
    case kCommandViewRenamePairs:
    case kCommandClearRenamePairs:
        // Both pairs commands need at least one imported new name.
        return !m_criteria.renamePairs.newNames.isEmpty();
    case kCommandZoomField:
        return GetZoomableFocusId() != 0;
    case kCommandFontLarger:
        // Larger is allowed below 3 and smaller at -1 or above, so the steps these items can write
        // run from -2 to 3.
        return m_fontStep < 3;
    case kCommandFontSmaller:
        return m_fontStep >= -1;
    case kCommandFontReset:
        return m_fontStep != 0;
    default:
        return true;
    }
}

int CQuillmarkDlg::CommandCheckState(int command)
{
    if (const OptionSwitch* option = FindOptionSwitch(command))
        return m_preferences.*option->member != 0 ? 1 : 0;
    if (SizeUnitOf(command) != 0)
        return m_preferences.displayFilesizesAs == SizeUnitOf(command) ? 1 : 0;
    switch (command) {
    case kCommandAlwaysOnTop:
        return m_alwaysOnTop ? 1 : 0;
    case kCommandExpandList:
        // Expand and maximise are exclusive: expanded alone checks Expand, expanded and maximised
        // checks Maximise, and neither is checked when the list is not expanded.
        return m_expanded && !m_maximised ? 1 : 0;
    case kCommandMaximiseList:
        return m_expanded && m_maximised ? 1 : 0;
    case kCommandCustomColumn:
        // The custom column item shows a check while a custom template is set.
        return m_list->Model().GetCustomTemplate().isEmpty() ? 0 : 1;
    default:
        // -1 marks a command with no checked state; SetUpCommands leaves such items uncheckable.
        return -1;
    }
}

void CQuillmarkDlg::FlipOption(int command)
{
    // Callers reach this only for commands found in the switch table, so the lookup result is not
    // null here.
    int& value = m_preferences.*FindOptionSwitch(command)->member;
    // The value before the flip lets the folder-creation case post a recompute only when the
    // option really changed.
    const int before = value;
    value = value == 0 ? 1 : 0;
    const bool on = value != 0;
    // An information box captioned "Error" would read as a failure: an empty caption is the program's.
    auto inform = [this](const QString& text, const QString& caption) {
        ShowSystemMessageBox(this, text, caption.isEmpty() ? QStringLiteral("Quillmark") : caption,
                             kMbOk | kMbIconInformation);
    };
    switch (command) {
    case kCommandGridlines:
        ApplyGridlines();
        break;
    case kCommandHighlightActive:
        RepaintCriteriaGroups();
        break;
    case kCommandGroupAffected:
        ApplyGroupAffected();
        // SortItems runs after the model's flag is set, so the visible order follows the new
        // setting at once.
        m_list->Model().SortItems();
        break;
    case kCommandLogicalSort:
        ApplyLogicalSorting();
        m_list->Model().SortItems();
        break;
    case kCommandSortFoldersWithFiles:
        ApplySortFoldersWithFiles();
        m_list->Model().SortItems();
        break;
    case kCommandPictureViewer:
        ApplyPictureViewerOption();
        break;
    case kCommandIgnoreFileExtensions:
    case kCommandIgnoreFolderExtensions:
        // Whether extensions are ignored changes the new names, so they are recomputed.
        PostRecomputeNames();
        break;
    case kCommandExtractExif:
        // The matching list column is shown or hidden along with the option.
        m_list->CListCtrl_Column_Picker::ShowColumn(9, on);
        if (on)
            inform(QStringLiteral("请不刷新文件列表显示 EXIF 数据 (按 F5)"), QString());
        break;
    case kCommandExtractId3:
        m_list->CListCtrl_Column_Picker::ShowColumn(12, on);
        if (on)
            inform(QStringLiteral("请不刷新文件列表显示 ID3 数据 (按 F5)"), QString());
        break;
    case kCommandExtractFileProperties:
        m_list->CListCtrl_Column_Picker::ShowColumn(10, on);
        if (on)
            inform(QStringLiteral("现在请刷新文件列表以显示 Windows 文件属性数据（按 F5）"), QString());
        // File properties can appear in new names, so the names are recomputed as well.
        PostRecomputeNames();
        break;
    case kCommandLogActivity:
        if (on)
            inform(QStringLiteral("日志文件将位于：") + GetDefaultLogPath(), QStringLiteral("日志文件已启用"));
        break;
    case kCommandOverwriteTargets:
        // Turning the option on asks for confirmation; any answer other than Yes sets it back to
        // 0. Turning it off asks nothing.
        if (on
            && MessageBoxButton(MessageBoxFor(
                   QStringLiteral(
                       "如有必要，选项“允许覆盖/删除现有文件”指示 Quillmark 覆盖和/或删除重命名期间具有相同名称"
                       "的现有文件。 请谨慎使用。 请阅读帮助文件以获取更多信息。\n\n要设置此选项吗?"),
                   kMbYesNo | kMbIconWarning))
                   != kIdYes)
            value = 0;
        break;
    case kCommandAllowFolderCreation:
        if (on
            && MessageBoxButton(MessageBoxFor(
                   QStringLiteral(
                       "是否要在重命名标准中启用“允许使用”\\'选项以创建新文件夹?\n\n请阅读帮助文件以获取更多信息。"),
                   kMbYesNo | kMbIconWarning))
                   != kIdYes)
            value = 0;
        // Names are recomputed only when the setting ended up different; a declined confirmation
        // leaves nothing to recompute.
        if (value != before)
            PostRecomputeNames();
        // The model is updated whether the option went on or off, or stayed off after a declined
        // confirmation.
        m_list->Model().SetAllowSubfolderNames(value != 0);
        break;
    default:
        break;
    }
}

void CQuillmarkDlg::ChooseColour(int command)
{
    // Only called for commands ColourOf recognises, so the member pointer is not null here.
    int& colour = m_preferences.*ColourOf(command);
    const QColor chosen = QColorDialog::getColor(ToQColor(COLORREF(colour)), this);
    // A cancelled colour dialog returns an invalid colour, which leaves the stored preference
    // untouched.
    if (!chosen.isValid())
        return;
    // Stored in COLORREF form, the same form ToQColor reads back when the dialog next opens.
    colour = int(ToColorRef(chosen));
    if (command == kCommandColourValidName)
        m_list->Model().SetChangedColour(chosen);
    else if (command == kCommandColourInvalidName)
        m_list->Model().SetInvalidColour(chosen);
    else
        RepaintCriteriaGroups();
    // The list viewport and the dialog are repainted so cells and group frames show the new colour
    // at once.
    m_list->viewport()->update();
    update();
}

void CQuillmarkDlg::ChangeFontStep(int step)
{
    // The step in use stays until the next start, which reads the new one.
    m_profile.writeInteger(QStringLiteral("Settings"), QStringLiteral("font_z"), step);
    MessageBoxFor(QStringLiteral("请重新启动 Quillmark 以应用新的字体大小。"), kMbOk);
}

void CQuillmarkDlg::ToggleAlwaysOnTop()
{
    m_alwaysOnTop = !m_alwaysOnTop;
    // setWindowFlag would create the window anew: hiding it ends the modal loop that runs the program,
    // and the new window is placed again, a title bar lower. The window system is told in place instead.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
    // overrideWindowFlags stores the flags without recreating the native window.
    overrideWindowFlags(flags);
    // Before the native window exists, windowHandle is null, and the stored flags are applied when
    // it is created.
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
    // Saved on every toggle, so the next start restores the state from SetUpCommands.
    m_profile.writeInteger(kMainWindowSection, kAlwaysOnTopValue, m_alwaysOnTop ? 1 : 0);
}

void CQuillmarkDlg::ApplySizeUnit()
{
    // The stored unit code is 1 to 5, as SizeUnitOf sets it.
    m_list->Model().SetSizeDisplayMode(m_preferences.displayFilesizesAs);
}

void CQuillmarkDlg::ApplyGridlines()
{
    // Every Apply method converts the stored int preference to a bool, so any nonzero value counts
    // as on.
    m_list->setShowGrid(m_preferences.displayGridlines != 0);
}

void CQuillmarkDlg::ApplyGroupAffected()
{
    m_list->Model().SetGroupAffected(m_preferences.groupAffectedFiles != 0);
}

void CQuillmarkDlg::ApplyLogicalSorting()
{
    m_list->Model().SetLogicalSort(m_preferences.logicalSorting != 0);
}

void CQuillmarkDlg::ApplySortFoldersWithFiles()
{
    m_list->Model().SetSortFoldersWithFiles(m_preferences.sortFoldersWithFiles != 0);
}

bool CQuillmarkDlg::IsTreeShown() const
{
    return m_treeListArea->IsTreeShown();
}

void CQuillmarkDlg::OnShowHideTree()
{
    // The caption row rides above the tree in the expanded layout, so it goes with it there.
    m_treeListArea->ShowTree(!IsTreeShown());
}

int CQuillmarkDlg::GetZoomableFocusId()
{
    // The window's own focus child: it stays while a menu or another window is briefly active.
    const QWidget* focus = focusWidget();
    // Only single-line edits can be zoomed; any other focused widget reports no field.
    if (!focus || !qobject_cast<const QLineEdit*>(focus))
        return 0;
    bool isNumber = false;
    // The edit's object name holds its numeric field id; a name that is not a number gives 0.
    const int id = focus->objectName().toInt(&isNumber);
    // 0 means no zoomable field. Numeric ids that are not free-text fields also give 0.
    return isNumber && IsFreeTextFieldId(id) ? id : 0;
}

void CQuillmarkDlg::OnZoomField()
{
    const int id = GetZoomableFocusId();
    // Checked again because the command can arrive when the focus has already moved on.
    if (id == 0)
        return;
    QLineEdit* field = m_panels->Edit(static_cast<CriteriaEditId>(id));
    CZoom zoom(this);
    zoom.SetText(field->text());
    // A cancelled zoom dialog leaves the field and the saved criteria as they were.
    if (zoom.exec() != QDialog::Accepted)
        return;
    // Setting the text raises the field's own change notification.
    field->setText(zoom.GetText());
    // Saved after the text is set, so the stored criteria include the zoomed edit.
    SaveCriteria();
}

void CQuillmarkDlg::OnContextHelp()
{
    // The popup's text is chosen by ControlHelpText for whichever control has the focus.
    CHelpTextPopup::ShowForFocus(this, ControlHelpText);
}

void CQuillmarkDlg::OnHelp()
{
    // The page of the panel that holds the focus, else the page of the main window.
    static const QHash<int, QString> topicOfBox = {
        {kGroupRegex, QStringLiteral("::/regex.htm")},
        {kGroupName, QStringLiteral("::/name.htm")},
        {kGroupReplace, QStringLiteral("::/replace.htm")},
        {kGroupCase, QStringLiteral("::/case.htm")},
        {kGroupRemove, QStringLiteral("::/remove.htm")},
        {kGroupMoveCopy, QStringLiteral("::/movecopy.htm")},
        {kGroupAdd, QStringLiteral("::/add.htm")},
        {kGroupAutoDate, QStringLiteral("::/autodate.htm")},
        {kGroupFolderName, QStringLiteral("::/foldername.htm")},
        {kGroupNumbering, QStringLiteral("::/numbering.htm")},
        {kGroupExtension, QStringLiteral("::/extension.htm")},
        {kGroupFilters, QStringLiteral("::/filters.htm")},
        {kGroupNewLocation, QStringLiteral("::/newlocation.htm")},
        {kGroupSpecial, QStringLiteral("::/special.htm")},
    };
    // Walks up from the application's focus widget to this dialog; the first criteria group box
    // found picks the page.
    for (QWidget* widget = QApplication::focusWidget(); widget && widget != this; widget = widget->parentWidget()) {
        if (auto* box = qobject_cast<CCriteriaGroupBox*>(widget)) {
            // A box id missing from the table falls back to the main window page.
            OpenHelpTopic(topicOfBox.value(box->BoxId(), QStringLiteral("::/mainwindow.htm")));
            return;
        }
    }
    // Reached when no widget has focus, or when the focus is outside any criteria group box.
    OpenHelpTopic(QStringLiteral("::/mainwindow.htm"));
}
