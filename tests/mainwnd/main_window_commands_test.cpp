/*
 * Drives the main window through its command actions and key shortcuts, then checks what a user
 * would see: check marks, saved preferences, which modal window opens, and what some dialogs paint
 * or show. Each test opens the window through the fixture and acts with Trigger (menu action) or
 * Press (shortcut). Modals are watched through m_modals: the tests compare the entries of its seen
 * list with class names, and handlers queued on it act on a modal once it opens. Handlers are
 * queued before the command fires so they are in place when the modal appears. Preferences are
 * read back only after CloseWindow, so the stored values are what gets checked.
 */
#include "main_window_commands_fixture.h"

#include "app/core/ini_file.h"
#include "filelist/shell_list_ctrl.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_menu.h"
#include "mainwnd/main_status_bar.h"
#include "mainwnd/window_control_ids.h"
#include "ui/colour_ref.h"
#include "ui/gradient_static.h"
#include "ui/help_icon.h"
#include "ui/help_text_popup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>

// Each switch flips its preference and its check mark; the ones that ask or inform do so only when
// turned on, and a declined question leaves the option off. The next start reads what was set.
TEST_F(MainWindowCommandsTest, OptionSwitchesFlipTheirPreferenceAndCheckMark)
{
    // One row per checkable option: its command, the preference key it is stored under, an
    // optional shortcut, and how it behaves when switched on.
    struct Case {
        int command;
        const char* key;
        const char* keys;  // accelerator, or empty
        bool asksOrInforms;  // a box shows when switched on
        bool answerYes;  // the box is a question answered Yes
    };
    const Case cases[] = {
        {kCommandAutoSaveFavourite, "Auto Save Favourite On Exit", "", false, false},
        {kCommandStoreFavouritePaths, "Store Favourite Pathnames", "", false, false},
        {kCommandAutoSelectEntries, "Auto Select Entries", "", false, false},
        {kCommandWarnBeforeRename, "Display Warning Message", "", false, false},
        {kCommandConfirmAfterRename, "Display Confirmation Message", "", false, false},
        {kCommandPreventDuplicates, "Prevent Duplicates", "", false, false},
        {kCommandRetainAutonumber, "Retain Autonumber", "", false, false},
        {kCommandReverseOrder, "Reverse Order", "", false, false},
        {kCommandDisplayIcons, "Display Icons", "", false, false},
        {kCommandIncludeSugarJs, "Include sugar.js", "", false, false},
        {kCommandIncludeDateJs, "Include date.js", "", false, false},
        {kCommandGridlines, "Display Gridlines", "", false, false},
        {kCommandHighlightActive, "Highlight Active Criteria", "", false, false},
        {kCommandGroupAffected, "Group Affected Files", "", false, false},
        {kCommandLogicalSort, "Logical Sorting", "", false, false},
        {kCommandSortFoldersWithFiles, "Sort FF Together", "", false, false},
        {kCommandPictureViewer, "Display Picture Viewer", "Ctrl+W", false, false},
        {kCommandIgnoreFileExtensions, "Ignore File Extensions", "", false, false},
        {kCommandIgnoreFolderExtensions, "Ignore Folder Extensions", "", false, false},
        {kCommandExtractExif, "Extract Exif Data", "", true, false},
        {kCommandExtractId3, "Extract ID3 Data", "", true, false},
        {kCommandExtractFileProperties, "Extract Windows File Properties", "", true, false},
        {kCommandLogActivity, "Log Activity", "Ctrl+L", true, false},
        {kCommandOverwriteTargets, "Overwrite Target Files", "", true, true},
        {kCommandAllowFolderCreation, "Allow Folder Creation During Renaming", "", true, true},
    };
    Open();
    // Holds, per command, the checked state after its flip as 1 or 0, for comparison with the
    // stored preferences after close.
    QHash<int, int> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QAction* action = Action(c.command);
        ASSERT_TRUE(action);
        ASSERT_TRUE(action->isCheckable());
        const bool before = action->isChecked();
        // Modal count before the switch; the difference afterwards is the number of boxes this one
        // switch raised.
        const qsizetype boxes = m_modals.seen.size();
        // Yes is queued only when a question option goes from off to on. Turning an option off is
        // expected to raise no box, as the count check below requires, so nothing is queued then.
        if (!before && c.answerYes)
            m_modals.Queue(PressYes);
        // An empty accelerator string means the row is driven through the menu action; rows with a
        // shortcut go through the key, which also proves the shortcut reaches the command.
        if (*c.keys)
            Press(QString::fromLatin1(c.keys));
        else
            Trigger(c.command);
        EXPECT_NE(action->isChecked(), before);
        // Example: Log Activity starting off must add exactly one box; if it started on, it must
        // add none.
        EXPECT_EQ(m_modals.seen.size() - boxes, !before && c.asksOrInforms ? 1 : 0);
        expected.insert(c.command, action->isChecked() ? 1 : 0);
    }
    // A question declined keeps the option off.
    Trigger(kCommandOverwriteTargets);
    ASSERT_FALSE(Action(kCommandOverwriteTargets)->isChecked());
    Trigger(kCommandOverwriteTargets);
    EXPECT_FALSE(Action(kCommandOverwriteTargets)->isChecked());
    // The map is corrected so that the value stored at close is expected to be 0.
    expected[kCommandOverwriteTargets] = 0;
    CloseWindow();
    // Every key read back after close must match the last checked state of its action.
    for (const Case& c : cases)
        EXPECT_EQ(Preference(QString::fromLatin1(c.key)), expected.value(c.command)) << c.key;
}

TEST_F(MainWindowCommandsTest, SizeUnitsAreOneChoiceAndRecomputeEvenWhenUnchanged)
{
    Open();
    // Listed in order of the stored value, so index unit - 1 maps units 1 to 5 onto their
    // commands.
    const int commands[] = {kCommandSizeBytes, kCommandSizeKilobytes, kCommandSizeMegabytes, kCommandSizeGigabytes,
                            kCommandSizeMixed};
    // Example: unit 3 triggers Megabytes, expects displayFilesizesAs to be 3, and expects only the
    // Megabytes action to be checked.
    for (int unit = 1; unit <= 5; ++unit) {
        Trigger(commands[unit - 1]);
        EXPECT_EQ(m_window->Preferences().displayFilesizesAs, unit);
        for (int other = 1; other <= 5; ++other)
            EXPECT_EQ(Action(commands[other - 1])->isChecked(), other == unit) << unit << " " << other;
    }
    CloseWindow();
    // Mixed (5) was the last unit triggered, so 5 is the value stored.
    EXPECT_EQ(Preference(QStringLiteral("Display Filesizes As")), 5);
}

// Commands that open a window: the window that opens, by class. Each row sets up what its command
// needs first.
TEST_F(MainWindowCommandsTest, DialogCommandsOpenTheirWindow)
{
    // Command, optional shortcut, expected class name of the first modal, and an optional set-up
    // step run before every attempt.
    struct Case {
        int command;
        const char* keys;
        const char* window;
        std::function<void()> arrange;
    };
    // The window's focus child counts even before the window is active again, as a loaded machine may delay.
    const auto focusPrefix = [this] {
        // Gives Zoom Field the prefix edit as its focused field; the assert ends the row early if
        // the focus did not land there.
        QLineEdit* prefix = m_window->Panels().Edit(kEditPrefix);
        prefix->setFocus();
        ASSERT_EQ(m_window->focusWidget(), prefix);
    };
    // Viewing and clearing rename pairs both start from imported pairs, so those rows import them
    // before each attempt.
    const auto importPairs = [this] { ImportPairs(); };
    const Case cases[] = {
        {kCommandFavouriteOpen, "Ctrl+O", "GuardedFileDialog", {}},
        {kCommandFavouriteSaveAs, "", "GuardedFileDialog", {}},
        {kCommandFavouriteSave, "Ctrl+S", "GuardedFileDialog", {}},  // no favourites file yet: Save As
        {kCommandImportRenamePairs, "", "GuardedFileDialog", {}},
        {kCommandViewRenamePairs, "", "CRenamePairsDlg", importPairs},
        {kCommandClearRenamePairs, "", "QMessageBox", importPairs},
        {kCommandZoomField, "F8", "CZoom", focusPrefix},
        {kCommandColourValidName, "", "QColorDialog", {}},
        {kCommandColourInvalidName, "", "QColorDialog", {}},
        {kCommandColourActiveCriteria, "", "QColorDialog", {}},
        {kCommandFontLarger, "", "QMessageBox", {}},
        {kCommandFontSmaller, "", "QMessageBox", {}},
        {kCommandChangeAttributes, "Ctrl+F3", "CChangeAttributes", {}},
        {kCommandChangeTimestamps, "Ctrl+F4", "CChangeTimestamp", {}},
        {kCommandCharacterTranslations, "Ctrl+F6", "CCharacterTranslations", {}},
        {kCommandJavaScriptRenaming, "Ctrl+F7", "CJavaScriptDialog", {}},
        {kCommandTipOfTheDay, "", "CTipDlg", {}},
        {kCommandAbout, "", "CAboutDlg", {}},
    };
    Open();
    for (const Case& c : cases) {
        // Each row runs once through the menu action and, when it has a shortcut, once more by
        // key.
        for (bool byKey : {false, true}) {
            if (byKey && !*c.keys)
                continue;
            SCOPED_TRACE(testing::Message() << c.command << (byKey ? " key" : " menu"));
            // The main window is activated again before each attempt, because the previous
            // attempt's modal has just closed.
            Activate();
            if (c.arrange)
                c.arrange();
            // Cleared so that seen.value(0) is the window opened by this attempt.
            m_modals.seen.clear();
            if (byKey)
                Press(QString::fromLatin1(c.keys));
            else
                Trigger(c.command);
            // Waits instead of checking at once, because the window may open after the trigger
            // call returns.
            ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
            EXPECT_EQ(m_modals.seen.value(0), QString::fromLatin1(c.window));
        }
    }
}

TEST_F(MainWindowCommandsTest, AboutBoxShowsItsHeaderAndTextOnWhite)
{
    Open();
    Activate();
    QImage picture;
    QRect header;
    QRect text;
    QColor caption;
    // Runs on the About box once it opens. It forces a paint, grabs the box as an image, records
    // in box coordinates where the header bar and the text label sit, and records the bar's first
    // colour, then rejects the box.
    m_modals.Queue([&](QWidget* about) {
        about->repaint();
        QApplication::processEvents();
        picture = about->grab().toImage();
        // The header counts only when the bar is visible; a hidden bar leaves the header rectangle
        // empty and stops the test below.
        if (auto* bar = about->findChild<CGradientStatic*>(QStringLiteral("185")); bar && bar->isVisible()) {
            header = QRect(bar->mapTo(about, QPoint()), bar->size());
            caption = ToQColor(bar->m_colour1);
        }
        if (auto* label = about->findChild<QLabel*>(QStringLiteral("1276")))
            text = QRect(label->mapTo(about, QPoint()), label->size());
        static_cast<QDialog*>(about)->reject();
    });
    Trigger(kCommandAbout);
    ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
    ASSERT_FALSE(header.isEmpty()) << "the header picture is shown";
    // The colour painted most inside the header area must be the caption colour, and the text area
    // must be mostly white.
    EXPECT_EQ(MostPaintedColour(picture, header), caption);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(MostPaintedColour(picture, text), QColor(Qt::white));
}

// F1 in the rename warning and in the jump-to-path dialog shows the focused control's help line in the
// help popup, as Shift+F1 does in the main window; the dialog stays open.
TEST_F(MainWindowCommandsTest, F1ShowsTheFocusedControlsHelpInTheSmallDialogs)
{
    // One listed and selected file whose previewed name changes gives the Rename button something
    // to act on, so its warning dialog appears.
    CreateFile(QStringLiteral("a.txt"));
    Open();
    ListFiles();
    SelectAllRows();
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    // Waits for the preview to mark a selected file as affected before any dialog is opened.
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));

    // Expected dialog class, object name of the control to focus, expected help text, and the step
    // that opens the dialog.
    struct Case {
        const char* dialog;
        const char* focus;  // the control given the focus before F1
        QString help;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"CJumpToPath", "2022", QStringLiteral("要跳转到的文件夹的路径。"),
         [this] { Press(QStringLiteral("Ctrl+J")); }},
        {"CWarnRename", "1080", QStringLiteral("取消选中后，重命名之前不再显示此警告。"),
         [this] { m_window->findChild<QPushButton*>(ControlName(kControlRenameButton))->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        Activate();
        QString shown;
        bool stayedOpen = false;
        m_modals.seen.clear();
        // Focuses the named control, presses F1, reads the popup's text and closes the popup, then
        // notes whether the dialog is still visible before rejecting it.
        m_modals.Queue([&](QWidget* modal) {
            auto* control = modal->findChild<QWidget*>(QString::fromLatin1(c.focus));
            ASSERT_TRUE(control);
            control->setFocus();
            QTest::keyClick(control, Qt::Key_F1);
            // When no popup is shown, the text stays empty and the comparison below fails.
            if (CHelpTextPopup* popup = CHelpTextPopup::Current()) {
                shown = popup->Text();
                popup->close();
            }
            stayedOpen = modal->isVisible();
            static_cast<QDialog*>(modal)->reject();
        });
        c.open();
        ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
        EXPECT_EQ(m_modals.seen.value(0), QString::fromLatin1(c.dialog));
        EXPECT_EQ(shown, c.help);
        EXPECT_TRUE(stayedOpen);
    }
    // Both dialogs were rejected, so the file must keep its original name.
    EXPECT_EQ(RowNames(), QStringList {QStringLiteral("a.txt")}) << "nothing was renamed";
}

// The help buttons of the main window and of the dialogs with a caption bar show the program's help
// picture (icon 199) whole, whatever the desktop's theme offers.
TEST_F(MainWindowCommandsTest, HelpButtonsShowTheHelpPicture)
{
    Open();
    // The reference image: the program's help icon rendered at 16 by 16.
    const QImage expected = HelpIcon().pixmap(16, 16).toImage();
    // A button passes when its icon size is at least 16 wide, its 16 by 16 pixmap equals the
    // reference image, and the button is at least 4 pixels wider than the icon size; for example,
    // an icon size of 16 needs a width of 20 or more.
    const auto drawn = [&expected](const QAbstractButton* button) {
        return button->iconSize().width() >= 16 && button->icon().pixmap(16, 16).toImage() == expected
               && button->width() >= button->iconSize().width() + 4;
    };
    EXPECT_TRUE(drawn(m_window->HelpButton()));
    // The shortcuts for Change Attributes, Change Timestamps and Character Translations, as listed
    // in the dialog table above.
    for (const char* keys : {"Ctrl+F3", "Ctrl+F4", "Ctrl+F6"}) {
        SCOPED_TRACE(keys);
        Activate();
        bool shown = false;
        m_modals.seen.clear();
        m_modals.Queue([&](QWidget* modal) {
            // The dialog's help button is looked up by its object name; the assert fails the
            // handler if it is absent.
            auto* help = modal->findChild<QAbstractButton*>(QStringLiteral("1316"));
            ASSERT_TRUE(help);
            shown = help->isVisible() && drawn(help);
            static_cast<QDialog*>(modal)->reject();
        });
        Press(QString::fromLatin1(keys));
        ASSERT_TRUE(WaitUntil([this] { return !m_modals.seen.isEmpty(); }));
        EXPECT_TRUE(shown);
    }
}
