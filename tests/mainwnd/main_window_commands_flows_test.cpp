/*
 * Drives the main window through its commands, using menu items, keys and dialog answers, and
 * checks what each command leaves on screen, on disk and in the settings files.
 * MainWindowCommandsTest opens the window, and Trigger and Press reach a command through its item
 * or its key. ModalAnswers (m_modals) serves each modal window in turn with the next queued
 * answer, or closes it unanswered, and records its class name and longest label. An answer must be
 * queued before the command that opens its dialog. OpenedUrls collects the addresses handed to the
 * desktop instead of opening them. Many checks poll with WaitUntil, because previews, listings and
 * renames finish after the call returns.
 */
#include "hostile_files.h"
#include "main_window_commands_fixture.h"
#include "pointer_move.h"

#include "engine/rename/rename_run.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/criteria_group_box.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/dialogs/change_timestamp.h"
#include "mainwnd/dialogs/javascript_dialog.h"
#include "mainwnd/list_command_ids.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_status_bar.h"
#include "platform/fileops/system_error_text.h"
#include "tests/metadata/exif_fixtures.h"
#include "ui/help_tooltip.h"
#include "ui/xhtml_static_qmk.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <cerrno>

// Help and web pages: each command hands one page to the desktop, and every help page it names ships
// with the program.
TEST_F(MainWindowCommandsTest, HelpAndLinkCommandsOpenTheirPage)
{
    // Each row names a command and a key to press. An empty key string calls OnCommand directly
    // instead. The row also gives the text the opened address must contain and a field to focus
    // first, so F1 can be checked per field.
    struct Case {
        int command;
        const char* keys;
        const char* page;  // the end of the address
        int focusedField;  // 0: none
    };
    const Case cases[] = {
        {kCommandHelpTopic, "F1", "help/regex.htm", kEditRegexMatch},
        {kCommandHelpTopic, "F1", "help/special.htm", kCheckSpecialAttributes},
        {kCommandHelpTopic, "F1", "help/mainwindow.htm", 0},
        {kCommandHelpContents, "", "help/contents.htm", 0},
        {kCommandHelpIndex, "", "help/helpindex.htm", 0},
        {kCommandHelpSearch, "", "help/search.htm", 0},
        {kCommandOnlineForum, "", "/forum/", 0},
        {kCommandDonation, "", "/donate/", 0},
        {kCommandUpdateCheck, "", "/update/?version=", 0},
        {kCommandLicence, "", "/licence/", 0},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The list is cleared so that each case sees exactly the addresses its own command handed
        // over.
        m_opened.urls.clear();
        // The focus decides F1's page: the regex field gives regex.htm, the attributes box gives
        // special.htm, and the list gives mainwindow.htm.
        if (c.focusedField != 0)
            m_window->findChild<QWidget*>(ControlName(c.focusedField))->setFocus();
        else
            m_window->ListCtrl().setFocus();
        if (*c.keys)
            Press(QString::fromLatin1(c.keys));
        else
            m_window->OnCommand(c.command);
        ASSERT_EQ(m_opened.urls.size(), 1);
        const QString address = m_opened.urls[0].toString();
        EXPECT_TRUE(address.contains(QString::fromLatin1(c.page))) << address.toStdString();
        // A local help page must also exist under the help source folder by its file name. Web
        // addresses are checked only by the text they contain.
        if (m_opened.urls[0].isLocalFile()) {
            EXPECT_TRUE(QFileInfo::exists(QStringLiteral(QMK_HELP_SOURCE_DIR "/") + m_opened.urls[0].fileName()));
        }
    }
}

// Every page a part of the program opens exists, and the pages link only to each other.
TEST_F(MainWindowCommandsTest, HelpPagesLinkOnlyToPagesThatShip)
{
    const QDir folder(QStringLiteral(QMK_HELP_SOURCE_DIR));
    // These are only the .htm files directly in the help folder. A page that a link or a command
    // names elsewhere fails the checks below.
    const QStringList pages = folder.entryList({QStringLiteral("*.htm")});
    for (const char* opened :
         {"allrenamingoptions.htm", "AboutQuillmark.htm", "PictureViewer.htm", "changingfileattributes.htm",
          "changingfiletimestamps.htm", "changingtimestamp.htm", "charactertranslations.htm", "customcolumn.htm",
          "javascriptrenaming.htm", "favourites.htm", "renamepairs.htm", "options.htm", "keyboard.htm", "filters.htm",
          "newlocation.htm", "special.htm"})
        EXPECT_TRUE(pages.contains(QString::fromLatin1(opened))) << opened;
    // The capture stops at a quote or '#', so an anchor is dropped: href="keyboard.htm#keys"
    // checks keyboard.htm. An href of only "#keys" captures nothing and is skipped. A web address
    // fails, as folder.exists looks for it in the help folder.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
    for (const QString& page : pages) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(folder.exists(target)) << page.toStdString() << " -> " << target.toStdString();
        }
    }
}

// Layout commands and keys: each key press does its command once.
TEST_F(MainWindowCommandsTest, LayoutCommandsAndKeysChangeTheLayoutOnce)
{
    // F9 maximises the list and Ctrl+F9 expands it. The two states are exclusive, so expanding a
    // maximised list clears the maximised state and its item's check.
    Open();
    m_window->ListCtrl().setFocus();
    Press(QStringLiteral("F9"));
    EXPECT_TRUE(m_window->IsListMaximised());
    EXPECT_TRUE(Action(kCommandMaximiseList)->isChecked());
    EXPECT_FALSE(Action(kCommandExpandList)->isChecked());
    Press(QStringLiteral("Ctrl+F9"));
    EXPECT_TRUE(m_window->IsListExpanded());
    EXPECT_FALSE(m_window->IsListMaximised());
    EXPECT_TRUE(Action(kCommandExpandList)->isChecked());
    Trigger(kCommandExpandList);
    EXPECT_FALSE(m_window->IsListExpanded());
    Trigger(kCommandMaximiseList);
    EXPECT_TRUE(m_window->IsListMaximised());
    // F9 here toggles the maximised state set just before. The check is only that this key never
    // brings back the expanded state.
    Press(QStringLiteral("F9"));
    EXPECT_FALSE(m_window->IsListExpanded());

    // F11 and the item share one state, so the key's hiding is undone by one trigger.
    ASSERT_TRUE(m_window->IsTreeShown());
    Press(QStringLiteral("F11"));
    EXPECT_FALSE(m_window->IsTreeShown());
    Trigger(kCommandShowHideTree);
    EXPECT_TRUE(m_window->IsTreeShown());

    Trigger(kCommandAlwaysOnTop);
    EXPECT_TRUE(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(Action(kCommandAlwaysOnTop)->isChecked());
    // The window is reopened to show that always-on-top is restored at start, and a second trigger
    // removes the flag again.
    CloseWindow();
    Open();
    EXPECT_TRUE(m_window->IsAlwaysOnTop());
    Trigger(kCommandAlwaysOnTop);
    EXPECT_FALSE(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Commands on the list and the criteria, by menu and by key.
TEST_F(MainWindowCommandsTest, ListAndCriteriaCommandsReachTheirHandlers)
{
    // Both message preferences are written as 0 before the window opens.
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    CreateFile(QStringLiteral("a.txt"));
    Open();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("x_"));
    m_window->Panels().Edit(kEditPrefix)->setFocus();
    // The key is pressed while a criteria field has the focus. Ctrl+T still reaches the window's
    // reset command and empties the field.
    Press(QStringLiteral("Ctrl+T"));
    EXPECT_TRUE(m_window->Panels().Edit(kEditPrefix)->text().isEmpty());
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("x_"));
    Trigger(kCommandResetAllCriteria);
    EXPECT_TRUE(m_window->Panels().Edit(kEditPrefix)->text().isEmpty());

    ListFiles();
    // b.txt appears only after the first listing, so the row check shows that F5 lists the folder
    // again.
    CreateFile(QStringLiteral("b.txt"));
    m_window->ListCtrl().setFocus();
    Press(QStringLiteral("F5"));
    WaitForListing();
    EXPECT_EQ(RowNames(), (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    // Preview shows the dialog; rename, undo and the undo file follow the undo list.
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("x_"));
    SelectAllRows();
    // New names appear only once a preview has run over the selection, so the keys below wait for
    // it.
    ASSERT_TRUE(WaitUntil([this] { return NewNames().contains(QStringLiteral("x_a.txt")); }));
    Press(QStringLiteral("Ctrl+P"));
    // Nothing is queued, so the preview dialog is closed unanswered. Its class name is still
    // recorded.
    ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
    EXPECT_EQ(m_modals.seen.value(0), QStringLiteral("CPreviewDlg"));
    EXPECT_FALSE(Action(kCommandUndoRename)->isEnabled());
    Press(QStringLiteral("Ctrl+R"));
    ASSERT_TRUE(WaitUntil([this] { return QFileInfo::exists(FilePath(QStringLiteral("x_a.txt"))); }));
    EXPECT_TRUE(Action(kCommandUndoRename)->isEnabled());
    EXPECT_TRUE(Action(kCommandWriteUndoBatch)->isEnabled());
    const QString batch = m_files.filePath(QStringLiteral("undo.sh"));
    // The answer is queued before Ctrl+B, because the file dialog opens inside the key's handling.
    m_modals.Queue(ChooseFile(batch));
    Press(QStringLiteral("Ctrl+B"));
    EXPECT_TRUE(WaitUntil([&batch] { return QFileInfo::exists(batch); }));
    // The list takes the focus, so Ctrl+Z reaches the window's undo command rather than a text
    // field's own editing keys.
    m_window->ListCtrl().setFocus();
    m_modals.Queue(PressYes);  // take every change back
    Press(QStringLiteral("Ctrl+Z"));
    EXPECT_TRUE(WaitUntil([this] { return QFileInfo::exists(FilePath(QStringLiteral("a.txt"))); }));
    EXPECT_FALSE(Action(kCommandUndoRename)->isEnabled());
}

// What a command's item shows depends on the state it needs, when that state changes: keys follow it.
TEST_F(MainWindowCommandsTest, EnablingFollowsTheStateEachCommandNeeds)
{
    // Each case says what `arrange` does before the command's enabled state is read. An empty
    // `arrange` checks the state of a freshly listed window.
    struct Case {
        const char* label;
        int command;
        std::function<void()> arrange;
        bool enabled;
    };
    // Two files are listed, so SelectAllRows selects two rows. Debug and manual rename need
    // exactly one selected row, Zoom needs a free-text field such as the prefix, and Revert needs
    // a favourites file, which Save As gives.
    const Case cases[] = {
        {"undo without renames", kCommandUndoRename, {}, false},
        {"undo file without renames", kCommandWriteUndoBatch, {}, false},
        {"revert without a favourites file", kCommandRevertFavourite, {}, false},
        {"revert after Save As", kCommandRevertFavourite,
         [this] {
             m_modals.Queue(ChooseFile(m_files.filePath(QStringLiteral("saved.qmk"))));
             Trigger(kCommandFavouriteSaveAs);
         },
         true},
        {"view pairs without pairs", kCommandViewRenamePairs, {}, false},
        {"clear pairs without pairs", kCommandClearRenamePairs, {}, false},
        {"view pairs after import", kCommandViewRenamePairs, [this] { ImportPairs(); }, true},
        {"clear pairs after import", kCommandClearRenamePairs, [this] { ImportPairs(); }, true},
        {"zoom on the list", kCommandZoomField, [this] { m_window->ListCtrl().setFocus(); }, false},
        {"zoom on a number field", kCommandZoomField, [this] { m_window->Panels().Edit(kEditRemoveFirst)->setFocus(); },
         false},
        {"zoom on the prefix", kCommandZoomField, [this] { m_window->Panels().Edit(kEditPrefix)->setFocus(); }, true},
        {"rename without selection", kCommandRename, {}, false},
        {"rename with a selection", kCommandRename, [this] { SelectAllRows(); }, true},
        {"debug with two selected", kCommandDebugNewName, [this] { SelectAllRows(); }, false},
        {"debug with one selected", kCommandDebugNewName,
         [this] {
             m_window->ListCtrl().Model().SelectAllRows(false);
             m_window->ListCtrl().Model().SelectRow(0);
         },
         true},
        {"manual rename with two selected", kCommandManualRename, [this] { SelectAllRows(); }, false},
        {"manual rename with one selected", kCommandManualRename,
         [this] {
             m_window->ListCtrl().Model().SelectAllRows(false);
             m_window->ListCtrl().Model().SelectRow(0);
         },
         true},
        {"select from an empty clipboard", kCommandSelectFromClipboard, [] { QApplication::clipboard()->clear(); },
         false},
        {"select from a clipboard with text", kCommandSelectFromClipboard,
         [] { QApplication::clipboard()->setText(QStringLiteral("a.txt")); }, true},
        {"logical sort always", kCommandLogicalSort, {}, true},
    };
    CreateFile(QStringLiteral("a.txt"));
    CreateFile(QStringLiteral("b.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh window, so one case's selection, pairs or focus cannot carry over
        // into the next.
        Open();
        ListFiles();
        if (c.arrange)
            c.arrange();
        // This lets the focus, selection and clipboard changes reach the window before the state
        // is read.
        QApplication::processEvents();
        // The item's state without opening its menu.
        EXPECT_EQ(Action(c.command)->isEnabled(), c.enabled);
        CloseWindow();
        // A new profile store and a removed preferences file keep a case's Save As or imported
        // pairs from enabling items in the next case.
        m_profile = std::make_unique<ProfileStore>(m_settings.filePath(QStringLiteral("profile.conf")));
        QFile::remove(m_iniPath);
    }
}

// Debugging the new name of the one selected row shows how it was made; Exit closes the window and
// keeps what was set for the next start.
TEST_F(MainWindowCommandsTest, DebugAndExitItemsDoTheirWork)
{
    CreateFile(QStringLiteral("a.txt"));
    Open();
    ListFiles();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("x_"));
    // Exactly one row is selected, which Debug needs to be enabled.
    m_window->ListCtrl().Model().SelectRow(0);
    Trigger(kCommandDebugNewName);
    ASSERT_TRUE(WaitUntil([this] { return !m_modals.texts.isEmpty(); }));
    // The debug window's longest label must hold the new name that the x_ prefix gives, x_a.txt.
    EXPECT_TRUE(m_modals.texts.value(0).contains(QStringLiteral("x_a.txt"))) << m_modals.texts.value(0).toStdString();

    // -1 is Preference's fallback for a missing key, so the setting is not yet in the preferences
    // file. After Exit it is 1, which shows that Exit wrote what was set.
    ASSERT_EQ(Preference(QStringLiteral("Reverse Order")), -1);
    Trigger(kCommandReverseOrder);
    Trigger(kCommandExit);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(Preference(QStringLiteral("Reverse Order")), 1);
}

// The font commands store the next start's step; their limits are the step in use.
TEST_F(MainWindowCommandsTest, FontCommandsStoreTheNextStepWithinTheLimits)
{
    struct Case {
        int step;
        bool larger, smaller, reset;
    };
    // Each row is a start step with the expected states of Larger, Smaller and Reset. 3 is the top
    // step, where Larger is off; -2 is the bottom step, where Smaller is off; 0 is the start step,
    // where Reset is off.
    const Case cases[] = {{3, false, true, true},
                          {2, true, true, true},
                          {0, true, true, false},
                          {-1, true, true, true},
                          {-2, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The window is built directly rather than through Open, so the font step can be passed
        // in.
        m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QString(), c.step);
        m_window->show();
        m_window->UpdateCommandStates();
        EXPECT_EQ(Action(kCommandFontLarger)->isEnabled(), c.larger);
        EXPECT_EQ(Action(kCommandFontSmaller)->isEnabled(), c.smaller);
        EXPECT_EQ(Action(kCommandFontReset)->isEnabled(), c.reset);
        if (c.larger) {
            // The texts are cleared so that value(0) is the message of this case's Larger.
            m_modals.texts.clear();
            Trigger(kCommandFontLarger);
            ASSERT_TRUE(WaitUntil([this] { return !m_modals.texts.isEmpty(); }));
            EXPECT_EQ(m_modals.texts.value(0), QStringLiteral("请重新启动 Quillmark 以应用新的字体大小。"));
            // Larger stores the next step, for example 2 becomes 3. The fallback 99 makes a
            // missing key fail the check.
            EXPECT_EQ(m_profile->integer(QStringLiteral("Settings"), QStringLiteral("font_z"), 99), c.step + 1);
        }
        CloseWindow();
    }
}

// The maximised and the expanded list hide New Location and Special: the Filters panel beside them keeps
// its natural width and its fields keep theirs, however wide the window.
TEST_F(MainWindowCommandsTest, FiltersKeepTheirWidthBesideTheExpandedList)
{
    Open();
    // The window is widened, so any extra width would show if the Filters box stretched.
    m_window->resize(1360, m_window->height());
    QApplication::processEvents();
    const CCriteriaPanels& panels = m_window->Panels();
    const CCriteriaGroupBox* filters = panels.Box(kGroupFilters);
    const QLineEdit* mask = panels.Edit(kEditFilterMask);
    const QLineEdit* condition = panels.Edit(kEditFilterCondition);
    const int maskWidth = mask->width();
    const int conditionWidth = condition->width();
    m_window->ListCtrl().setFocus();
    // F9 maximises the list, and Ctrl+F9 then switches to the expanded list. Each state must
    // shrink the Filters box to its size hint and never widen its fields.
    for (const char* keys : {"F9", "Ctrl+F9"}) {
        SCOPED_TRACE(keys);
        Press(QString::fromLatin1(keys));
        ASSERT_TRUE(WaitUntil([filters] { return filters->width() == filters->sizeHint().width(); }));
        EXPECT_LE(mask->width(), maskWidth);
        EXPECT_LE(condition->width(), conditionWidth);
    }
    // A second Ctrl+F9 leaves the expanded state, and the fields must return to their first
    // widths.
    Press(QStringLiteral("Ctrl+F9"));
    ASSERT_FALSE(m_window->IsListExpanded());
    ASSERT_TRUE(WaitUntil([&] { return mask->width() == maskWidth; }));
    EXPECT_EQ(condition->width(), conditionWidth);
}

// Every key of the window's table is bound once, and the texts that send the user to a menu item
// name one that exists.
TEST_F(MainWindowCommandsTest, KeysAreUniqueAndHintsNameRealItems)
{
    Open();
    QHash<QString, int> commandOfKey;
    // A key is read from the item's shortcut. A second item with the same key fails and names both
    // command ids.
    for (auto [id, action] : m_window->MainMenu().Actions().asKeyValueRange()) {
        const QString key = action->shortcut().toString();
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(commandOfKey.contains(key)) << key.toStdString() << " " << id << " " << commandOfKey.value(key);
        commandOfKey.insert(key, id);
        // Every item but HelpTopic must show its key after a tab at the end of its text.
        if (id != kCommandHelpTopic) {
            EXPECT_TRUE(action->text().endsWith(QLatin1Char('\t') + key)) << action->text().toStdString();
        }
    }
    // These are texts that messages elsewhere use to point at menu items. Each must appear in some
    // item's text.
    for (const char* named : {"提取 Exif 数据", "提取 Windows 文件属性"}) {
        bool found = false;
        for (QAction* action : m_window->MainMenu().Actions())
            found = found || action->text().contains(QString::fromUtf8(named));
        EXPECT_TRUE(found) << named;
    }
}

// Favourites: what was set is saved, a new set-up clears it, and opening the file brings every panel,
// the script, the translations and the timestamps back, also after a restart.
TEST_F(MainWindowCommandsTest, FavouritesSavedAndOpenedAfterARestart)
{
    const QString path = m_files.filePath(QStringLiteral("mine.qmk"));
    // A field of each panel, set away from its default.
    const QList<QPair<CriteriaEditId, QString>> edits = {
        {kEditRegexMatch, QStringLiteral("(a)")},      {kEditFixedName, QStringLiteral("fixed")},
        {kEditReplaceSearch, QStringLiteral("old")},   {kEditReplaceWith, QStringLiteral("new")},
        {kEditCaseExceptions, QStringLiteral("of")},   {kEditRemoveCharacters, QStringLiteral("xy")},
        {kEditMoveCopySeparator, QStringLiteral("-")}, {kEditPrefix, QStringLiteral("前缀_")},
        {kEditDateNameSeparator, QStringLiteral("_")}, {kEditFolderNameSeparator, QStringLiteral("+")},
        {kEditNumberSeparator, QStringLiteral(".")},   {kEditExtension, QStringLiteral("ext")},
        {kEditFilterMask, QStringLiteral("*.txt")},    {kEditNewLocation, m_files.path() + u'/'},
    };
    const QList<QPair<CriteriaComboId, int>> combos = {
        {kComboNameMode, 2},       {kComboCaseMode, 2},   {kComboMoveCopyMode, 1},  {kComboAutoDateMode, 1},
        {kComboFolderNameMode, 1}, {kComboNumberMode, 1}, {kComboExtensionMode, 2},
    };
    const QList<QPair<CriteriaCheckId, bool>> checks = {
        {kCheckReplaceMatchCase, true}, {kCheckRemoveDigits, true}, {kCheckAddWordSpace, true},
        {kCheckFilterHidden, true},     {kCheckCopyNotMove, false}, {kCheckFilterFiles, false},
    };
    Open();
    CCriteriaPanels& panels = m_window->Panels();
    for (const auto& [id, text] : edits)
        panels.Edit(id)->setText(text);
    for (const auto& [id, index] : combos)
        panels.Combo(id)->setCurrentIndex(index);
    for (const auto& [id, checked] : checks)
        panels.Check(id)->setChecked(checked);
    // The first box's enable box must start checked. Turning it off shows that an unchecked box is
    // also saved and restored.
    QCheckBox* regexEnable = panels.Boxes().value(0)->EnableBox();
    ASSERT_TRUE(regexEnable->isChecked());
    regexEnable->setChecked(false);
    // The answer's text a=b is the one entry that criteria.translations must hold after reopening.
    m_modals.Queue([](QWidget* dialog) {
        dialog->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("a=b"));
        static_cast<QDialog*>(dialog)->accept();
    });
    Press(QStringLiteral("Ctrl+F6"));
    m_modals.Queue([](QWidget* dialog) {
        // The timestamp answer stores a fixed modified time. It is checked below through
        // criteria.modified after reopening.
        static_cast<CChangeTimestamp*>(dialog)->SetModified(CChangeTimestamp::kFixed, 1699999980, 0, 0);
        static_cast<QDialog*>(dialog)->accept();
    });
    Press(QStringLiteral("Ctrl+F4"));
    m_modals.Queue([](QWidget* dialog) {
        static_cast<CJavaScriptDialog*>(dialog)->SetScript(QStringLiteral("newName = name + '_js';"));
        static_cast<QDialog*>(dialog)->accept();
    });
    Press(QStringLiteral("Ctrl+F7"));
    // The script must already be in the criteria before saving, or the saved file would lack it.
    ASSERT_EQ(m_window->GetCriteria().scriptText, QStringLiteral("newName = name + '_js';"));
    m_modals.Queue(ChooseFile(path));
    Press(QStringLiteral("Ctrl+S"));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("新收藏 mine.qmk saved"));
    CloseWindow();

    Open();
    // Ctrl+N must clear the prefix and the script and leave Revert off, so the values seen after
    // Ctrl+O can only come from the file.
    Press(QStringLiteral("Ctrl+N"));
    EXPECT_TRUE(m_window->Panels().Edit(kEditPrefix)->text().isEmpty());
    EXPECT_TRUE(m_window->GetCriteria().scriptText.isEmpty());
    EXPECT_FALSE(Action(kCommandRevertFavourite)->isEnabled());
    m_modals.Queue(ChooseFile(path));
    Press(QStringLiteral("Ctrl+O"));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("Favourite mine.qmk opened"));
    const RenameCriteria& criteria = m_window->GetCriteria();
    for (const auto& [id, text] : edits)
        EXPECT_EQ(m_window->Panels().Edit(id)->text(), text) << id;
    for (const auto& [id, index] : combos)
        EXPECT_EQ(m_window->Panels().Combo(id)->currentIndex(), index) << id;
    for (const auto& [id, checked] : checks)
        EXPECT_EQ(m_window->Panels().Check(id)->isChecked(), checked) << id;
    EXPECT_FALSE(m_window->Panels().Boxes().value(0)->EnableBox()->isChecked());
    EXPECT_EQ(criteria.scriptText, QStringLiteral("newName = name + '_js';"));
    ASSERT_EQ(criteria.translations.size(), 1);
    EXPECT_EQ(criteria.modified.mode, int(CChangeTimestamp::kFixed));
    EXPECT_EQ(criteria.modified.fixedTime, 1699999980);
    // Each Special box whose stage was set must stay enabled, and its status label must show the
    // expected text after opening.
    const std::pair<CriteriaCheckId, WindowControlId> settingsWithStatus[] = {
        {kCheckSpecialTimestamps, kControlTimestampsStatus},
        {kCheckSpecialTranslations, kControlTranslationsStatus},
        {kCheckSpecialScript, kControlScriptStatus}};
    for (auto [check, status] : settingsWithStatus)
        EXPECT_TRUE(m_window->Panels().Check(check)->isEnabled()
                    && m_window->findChild<QLabel*>(ControlName(status))->text() == QStringLiteral("就绪"));

    // Revert brings back the saved state after an edit; the recent list holds the file.
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("changed"));
    // Revert must bring back the saved prefix, not the edited text.
    Press(QStringLiteral("Ctrl+E"));
    EXPECT_EQ(m_window->Panels().Edit(kEditPrefix)->text(), QStringLiteral("前缀_"));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("Favourite reverted to saved state"));
    Press(QStringLiteral("Ctrl+N"));
    QMenu* recent = m_window->MainMenu().Menu(CMainMenu::RecentFilesMenuPath());
    // The signal fills the recent files menu without showing it, so its first item can be read and
    // triggered.
    emit recent->aboutToShow();
    ASSERT_TRUE(Action(kCommandRecentFileFirst)->isEnabled());
    EXPECT_TRUE(Action(kCommandRecentFileFirst)->text().endsWith(path));
    Trigger(kCommandRecentFileFirst);
    EXPECT_EQ(m_window->Panels().Edit(kEditPrefix)->text(), QStringLiteral("前缀_"));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane),
              QStringLiteral("Favourite ") + path.chopped(4) + QStringLiteral(" opened"));
}

// Cancelled file choices keep everything and say so.
TEST_F(MainWindowCommandsTest, CancelledFavouriteChoicesKeepTheState)
{
    Open();
    // The start folder's listing shows its path when it ends, over any message given before.
    WaitForListing();
    // Nothing is queued, so the file dialog is closed unanswered, which counts as a cancel.
    Press(QStringLiteral("Ctrl+S"));
    ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("新收藏被取消"));
    // A cancelled Save As sets no favourites path.
    EXPECT_TRUE(m_window->Preferences().favouritePath.isEmpty());
    Press(QStringLiteral("Ctrl+O"));
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("打开收藏已取消"));
}

// The four Special boxes open their dialogs, stay checked once set, and a rename applies them.
TEST_F(MainWindowCommandsTest, SpecialBoxesSetTheirStagesAndARenameAppliesThem)
{
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    // The script libraries stand beside the program, not beside the tests.
    WritePreference(QStringLiteral("Include sugar.js"), 0);
    CreateFile(QStringLiteral("cat.txt"));
    Open();
    ListFiles();
    CCriteriaPanels& panels = m_window->Panels();
    // On the box's square, which takes the click.
    const auto ClickBox = [](QCheckBox* box, Qt::MouseButton button) {
        QTest::mouseClick(box, button, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
    };

    // Cancelling leaves a box unchecked.
    ClickBox(panels.Check(kCheckSpecialTranslations), Qt::LeftButton);
    // Nothing is queued for this click, so the dialog is closed unanswered and the box must stay
    // unchecked.
    ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
    QApplication::processEvents();
    EXPECT_FALSE(panels.Check(kCheckSpecialTranslations)->isChecked());

    m_modals.Queue([](QWidget* dialog) {
        dialog->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("c=k"));
        static_cast<QDialog*>(dialog)->accept();
    });
    ClickBox(panels.Check(kCheckSpecialTranslations), Qt::LeftButton);
    m_modals.Queue([](QWidget* dialog) {
        static_cast<CJavaScriptDialog*>(dialog)->SetScript(QStringLiteral("newName = name.toUpperCase();"));
        static_cast<QDialog*>(dialog)->accept();
    });
    ClickBox(panels.Check(kCheckSpecialScript), Qt::LeftButton);
    m_modals.Queue([](QWidget* dialog) {
        // The attributes answer is checked only by its effect after the rename below: no write bit
        // is left.
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("1149")), Qt::LeftButton);
        static_cast<QDialog*>(dialog)->accept();
    });
    ClickBox(panels.Check(kCheckSpecialAttributes), Qt::LeftButton);
    m_modals.Queue([](QWidget* dialog) {
        static_cast<CChangeTimestamp*>(dialog)->SetModified(CChangeTimestamp::kFixed, 1599999960, 0, 0);
        static_cast<QDialog*>(dialog)->accept();
    });
    // The caption opens its dialog as the box does.
    QTest::mouseClick(m_window->findChild<QLabel*>(ControlName(kControlTimestampsCaption)), Qt::LeftButton);
    QApplication::processEvents();
    // All four boxes must be checked now, including the timestamps box opened through its caption.
    for (CriteriaCheckId check :
         {kCheckSpecialAttributes, kCheckSpecialTimestamps, kCheckSpecialTranslations, kCheckSpecialScript})
        EXPECT_TRUE(panels.Check(check)->isChecked()) << check;

    SelectAllRows();
    // cat becomes kat through c=k, then KAT through the script, and the .txt ending is kept, which
    // gives KAT.txt.
    ASSERT_TRUE(WaitUntil([this] { return NewNames() == QStringList {QStringLiteral("KAT.txt")}; }))
        << NewNames().join(u',').toStdString();
    Press(QStringLiteral("Ctrl+R"));
    const QString renamed = FilePath(QStringLiteral("KAT.txt"));
    ASSERT_TRUE(WaitUntil([&renamed] { return QFileInfo::exists(renamed); }));
    const QFileInfo info(renamed);
    // The write bits, not isWritable(): the tests may run as root, who may write any file.
    EXPECT_FALSE(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    EXPECT_EQ(info.lastModified().toSecsSinceEpoch(), 1599999960);
}

// The attribute and timestamp dialogs' OK previews in steps; a rename at once, before any step has run, still
// changes the first and last rows' files, which are selected, and neither of the two between them.
TEST_F(MainWindowCommandsTest, DialogsOkChangesExactlyTheSelectedRowsFiles)
{
    WritePreference(QStringLiteral("Display Warning Message"), 0);
    WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    const QStringList names = {"a.txt", "b.txt", "c.txt", "d.txt"};
    for (const QString& name : names)
        CreateFile(name);
    Open();
    ListFiles();
    CShellListModel& rows = m_window->ListCtrl().Model();
    ASSERT_EQ(rows.GetRowCount(), 4);
    // Only the first and the last row are selected, so b.txt and c.txt must stay as they were.
    rows.SelectAllRows(false);
    rows.SelectRow(0);
    rows.SelectRow(3);
    const QStringList selected = {rows.GetItemName(0), rows.GetItemName(3)};
    // The dialogs are opened only after the preview is idle, so the rename below starts before any
    // preview step they cause has run.
    ASSERT_TRUE(WaitUntil([this] { return !m_window->IsPreviewRunning(); }));

    m_modals.Queue([](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("1149")), Qt::LeftButton);
        static_cast<QDialog*>(dialog)->accept();
    });
    m_window->OnCommand(kCommandChangeAttributes);
    m_modals.Queue([](QWidget* dialog) {
        static_cast<CChangeTimestamp*>(dialog)->SetModified(CChangeTimestamp::kFixed, 1599999960, 0, 0);
        static_cast<QDialog*>(dialog)->accept();
    });
    m_window->OnCommand(kCommandChangeTimestamps);
    // The rename starts at once, and the wait below lasts until the renamer is no longer busy.
    m_window->RunRename(false, false);
    ASSERT_TRUE(WaitUntil([&] { return !m_window->Renamer().IsBusy(); }));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo info(FilePath(name));
        // A file must be changed exactly when it was selected: no write bits and the fixed
        // modified time for a.txt and d.txt, neither for b.txt or c.txt.
        const bool changed = selected.contains(name);
        // The write bits, not isWritable(): the tests may run as root, who may write any file.
        EXPECT_EQ(!(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)),
                  changed);
        EXPECT_EQ(info.lastModified().toSecsSinceEpoch() == 1599999960, changed);
    }
}

// From the menu: extract EXIF data, list again, add a camera tag: the preview shows its value.
TEST_F(MainWindowCommandsTest, ExifTagFromTheMenuShowsInTheNewName)
{
    TiffBuilder tiff(true);
    const int ifd0 = tiff.AddDirectory();
    // The photo holds one ASCII value, QuillCam, whose tag number is used as given.
    tiff.AddAscii(ifd0, 0x0110, "QuillCam");
    QFile photo(FilePath(QStringLiteral("photo.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(JpegWithSections({ExifApp1(tiff.Build())}));
    photo.close();

    Open();
    ListFiles();
    Trigger(kCommandExtractExif);
    ASSERT_TRUE(WaitUntil([this] { return !m_modals.texts.isEmpty(); }));
    EXPECT_EQ(m_modals.texts.value(0), QStringLiteral("请不刷新文件列表显示 EXIF 数据 (按 F5)"));
    // The item stays checked, and F5 then lists again so the rows carry the extracted value.
    EXPECT_TRUE(Action(kCommandExtractExif)->isChecked());
    m_window->ListCtrl().setFocus();
    Press(QStringLiteral("F5"));
    WaitForListing();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("%mo_"));
    SelectAllRows();
    // The %mo_ prefix must be filled with the photo's stored value, which gives
    // QuillCam_photo.jpg.
    EXPECT_TRUE(WaitUntil([this] { return NewNames() == QStringList {QStringLiteral("QuillCam_photo.jpg")}; }))
        << NewNames().join(u',').toStdString();
}

// Every menu opened, saved as a picture for people to look at; the items with a picture show one.
TEST_F(MainWindowCommandsTest, EveryMenuOpensForAScreenshot)
{
    Open();
    // Every item that MainMenuIcons names must carry a non-null icon.
    for (const auto& [id, icon] : MainMenuIcons())
        EXPECT_FALSE(Action(id)->icon().isNull()) << id;
    const QString folder = QDir::current().filePath(QStringLiteral("menu_screenshots"));
    QDir().mkpath(folder);
    int index = 0;
    for (QMenu* menu : m_window->MainMenu().Menus()) {
        emit menu->aboutToShow();
        menu->popup(m_window->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
        QApplication::processEvents();
        // The menu's object name becomes a file name, with '>', '/' and blanks turned into '_'.
        // The running index keeps the files in menu order and apart.
        const QString name =
            menu->objectName().replace(QRegularExpression(QStringLiteral("[>/ ]")), QStringLiteral("_"));
        EXPECT_TRUE(menu->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder).arg(++index).arg(name)));
        // The menu is hidden before the next one opens, so each picture shows one menu.
        menu->hide();
    }
}

// The zoom window edits the focused field; a chosen colour becomes the preference.
TEST_F(MainWindowCommandsTest, ZoomAndColourDialogsHandTheirResultBack)
{
    Open();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("short"));
    m_window->Panels().Edit(kEditPrefix)->setFocus();
    m_modals.Queue([](QWidget* dialog) {
        dialog->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("a much longer prefix_"));
        // accept is reached through the meta-object system by its slot name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Press(QStringLiteral("F8"));
    EXPECT_EQ(m_window->Panels().Edit(kEditPrefix)->text(), QStringLiteral("a much longer prefix_"));
    // The zoomed text must reach the criteria too, not only the field.
    EXPECT_EQ(m_window->GetCriteria().add.prefix, QStringLiteral("a much longer prefix_"));

    m_modals.Queue([](QWidget* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        ASSERT_TRUE(colours);
        // The colour is read back as 0x030201, with red in the low byte: 1, plus 2 shifted by 8,
        // plus 3 shifted by 16.
        colours->setCurrentColor(QColor(1, 2, 3));
        colours->accept();
    });
    Trigger(kCommandColourValidName);
    EXPECT_EQ(m_window->Preferences().colourNewNameOk, 0x030201);
    const int before = m_window->Preferences().colourActiveCriteria;
    // Nothing is queued, so the colour dialog is closed unanswered and the preference must not
    // change.
    Trigger(kCommandColourActiveCriteria);  // cancelled
    EXPECT_EQ(m_window->Preferences().colourActiveCriteria, before);
}

// Imported pairs take over the first-run hint's label; a click on it lists them; clearing hides it and
// disables the items.
TEST_F(MainWindowCommandsTest, ImportedPairsLabelShowsThePairsUntilCleared)
{
    Open();
    CXHTMLStaticQMK* label = m_window->HintLabel();
    // Exactly one widget carries the hint label's name, so the pairs text cannot appear in a
    // second label.
    ASSERT_EQ(m_window->findChildren<QWidget*>(ControlName(kControlHintLabel)), QList<QWidget*> {label});
    ASSERT_TRUE(label->isVisible());
    QTest::mouseClick(label, Qt::LeftButton);
    QApplication::processEvents();
    // Before any import, a click on the hint must open no window.
    EXPECT_TRUE(m_modals.seen.isEmpty()) << "the hint lists no pairs";
    ImportPairs();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->HtmlText(), QStringLiteral("<b>重命名双导入</b>"));
    m_modals.seen.clear();
    QTest::mouseClick(label, Qt::LeftButton);
    // After an import, the same label opens the pairs dialog.
    ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
    EXPECT_EQ(m_modals.seen.value(0), QStringLiteral("CRenamePairsDlg"));
    m_modals.texts.clear();
    Trigger(kCommandClearRenamePairs);
    EXPECT_EQ(m_modals.texts.value(0), QStringLiteral("导入双的数据已被删除。"));
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(m_window->RenamePairs().newNames.isEmpty());
    EXPECT_FALSE(Action(kCommandClearRenamePairs)->isEnabled());
}

// The rows take the imported pairs' names and the status says how many came, once the preview has run; clearing
// gives the rows their names back and leaves the status line empty, as a preview's end does.
TEST_F(MainWindowCommandsTest, ImportedPairsNameTheRowsAndClearingTakesTheNamesBack)
{
    CreateFile(QStringLiteral("keep.txt"));
    CreateFile(QStringLiteral("old.txt"));
    Open();
    ListFiles();
    SelectAllRows();
    const auto previewed = [this](const QStringList& names) {
        return !m_window->IsPreviewRunning() && NewNames() == names;
    };
    ImportPairs();
    // The default pairs rename old.txt to new.txt, so the rows' new names become keep.txt and
    // new.txt.
    ASSERT_TRUE(WaitUntil([&] { return previewed({"keep.txt", "new.txt"}); })) << NewNames().join(u',').toStdString();
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane),
              QStringLiteral("导入 1 Pair(s).  请根据导入的列表选择要重命名的项目。"));

    // A second import replaces the first's pairs whole.
    ImportPairs("keep.txt|kept.txt\n");
    // The second file holds only keep.txt to kept.txt, so old.txt loses its earlier new name and
    // exactly one pair is left.
    ASSERT_TRUE(WaitUntil([&] { return previewed({"kept.txt", "old.txt"}); })) << NewNames().join(u',').toStdString();
    EXPECT_EQ(m_window->RenamePairs().newNames.size(), 1);

    m_modals.texts.clear();
    Trigger(kCommandClearRenamePairs);
    // After clearing, the new names equal the listed names again, the status is empty, and exactly
    // one message was shown.
    ASSERT_TRUE(WaitUntil([&] { return previewed({"keep.txt", "old.txt"}); })) << NewNames().join(u',').toStdString();
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QString());
    EXPECT_EQ(m_modals.texts, QStringList({QStringLiteral("导入双的数据已被删除。")}));
    EXPECT_TRUE(m_window->RenamePairs().newNames.isEmpty());
    m_window->UpdateCommandStates();
    EXPECT_FALSE(Action(kCommandClearRenamePairs)->isEnabled());
}

// A pairs file that cannot be read takes the new names of the pairs before it off the list, as it
// takes the pairs: nothing is left on screen that Clear and View could not reach.
TEST_F(MainWindowCommandsTest, FailedPairsImportLeavesNoNewNamesOfTheOldPairs)
{
    CreateFile(QStringLiteral("old.txt"));
    Open();
    ListFiles();
    SelectAllRows();
    ImportPairs();
    ASSERT_TRUE(WaitUntil([this] { return NewNames().contains(QStringLiteral("new.txt")); }));

    // A FIFO stands where a pairs file is chosen, so the import fails on reading rather than on
    // choosing.
    const QString fifo = m_settings.filePath(QStringLiteral("pairs.txt"));
    ASSERT_TRUE(PlantHostileFile(HostileFile::Fifo, fifo));
    m_modals.texts.clear();
    m_modals.Queue(ChooseFile(fifo));
    Trigger(kCommandImportRenamePairs);
    // The test waits for two messages, and the error is the second message recorded after the
    // clear.
    ASSERT_TRUE(WaitUntil([this] { return m_modals.texts.size() >= 2; }));
    EXPECT_EQ(m_modals.texts.value(1), "File " + fifo + " could not be opened. It is not a regular file.");
    EXPECT_TRUE(m_window->RenamePairs().newNames.isEmpty());
    // The old pairs' new names must leave the rows, and both pair items must turn off.
    ASSERT_TRUE(WaitUntil([this] { return !NewNames().contains(QStringLiteral("new.txt")); }));
    m_window->UpdateCommandStates();
    EXPECT_FALSE(Action(kCommandClearRenamePairs)->isEnabled());
    EXPECT_FALSE(Action(kCommandViewRenamePairs)->isEnabled());
}

// A preferences or profile file that cannot be read is said once, at start, with its path and why:
// the close says nothing more of it, and leaves it as it was.
TEST_F(MainWindowCommandsTest, SettingsFileThatCannotBeReadIsSaidOnceAndKept)
{
    const QString profile = m_settings.filePath(QStringLiteral("profile.conf"));
    const auto makeHuge = [](const QString& path) {
        QFile huge(path);
        // 65 << 20 is 65 MiB, just over the 64 MB limit that the message names.
        return huge.open(QIODevice::WriteOnly) && huge.resize(qint64(65) << 20);
    };
    const auto makeFifo = [](const QString& path) { return PlantHostileFile(HostileFile::Fifo, path); };
    struct Case {
        const char* name;
        QString path;
        std::function<bool(const QString&)> plant;
        QString reason;
    };
    const Case cases[] = {
        {"preferences too large", m_iniPath, makeHuge, QStringLiteral("It is larger than 64 MB.")},
        {"preferences FIFO", m_iniPath, makeFifo, QStringLiteral("It is not a regular file.")},
        {"profile FIFO", profile, makeFifo, QStringLiteral("It is not a regular file.")},
    };
    // Each case plants the file and records its kind, size and time, then opens and closes a
    // window with a fresh profile store.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QFile::remove(test.path);  // the profile a previous window wrote
        ASSERT_TRUE(test.plant(test.path));
        const QFileInfo planted(test.path);
        m_profile = std::make_unique<ProfileStore>(profile);
        m_modals.texts.clear();
        Open();
        CloseWindow();
        // Only messages naming the planted path are compared, and there must be exactly one, at
        // start.
        EXPECT_EQ(m_modals.texts.filter(test.path),
                  QStringList {"File " + test.path + " could not be opened. " + test.reason})
            << m_modals.texts.join(u'\n').toStdString();
        const QFileInfo left(test.path);
        // The file must come through the close unchanged in kind, size and modified time.
        EXPECT_EQ(left.isFile(), planted.isFile());
        EXPECT_EQ(left.size(), planted.size());
        EXPECT_EQ(left.lastModified(), planted.lastModified());
    }
}

// A profile that cannot be written is said once, with its path and the reason, however many of
// the window's values fail to reach it: at start, that it cannot be read.
TEST_F(MainWindowCommandsTest, AProfileThatCannotBeWrittenIsSaidOnce)
{
    // A regular file named blocker stands where the profile's folder should be, so every write to
    // blocker/profile.conf fails with ENOTDIR.
    const QString blocker = m_settings.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_profile = std::make_unique<ProfileStore>(blocker + QStringLiteral("/profile.conf"));
    Open();
    // Two toggles and the close give the window several values to write. The messages must still
    // hold just one entry, the one from start.
    Trigger(kCommandAlwaysOnTop);
    Trigger(kCommandAlwaysOnTop);
    CloseWindow();
    const QString profile = blocker + QStringLiteral("/profile.conf");
    EXPECT_EQ(m_modals.texts, QStringList {"File " + profile + " could not be opened. " + systemErrorText(ENOTDIR)});
}

// Resting the mouse on a free-text field shows its whole text.
TEST_F(MainWindowCommandsTest, FreeTextFieldsShowTheirTextInATip)
{
    Open();
    QLineEdit* prefix = m_window->Panels().Edit(kEditPrefix);
    prefix->setText(QStringLiteral("a prefix too long to read"));
    auto* tips = m_window->findChild<CHelpTooltip*>();
    ASSERT_TRUE(tips);
    // The pointer rests on the field, and the tip window must become visible with no further
    // input.
    MovePointerOnto(prefix);
    EXPECT_TRUE(WaitUntil([tips] { return tips->TipWindow() && tips->TipWindow()->isVisible(); }));
}
