/*
 * Drives the main window's file list as a person would and checks the rows, the selection and the
 * disk afterwards. The ListCommandsTest fixture supplies four files, kAll, and helpers that
 * select, find and read rows. Most checks are parameterised: a case struct feeds a TEST_P, and its
 * instantiation names each test after the case's name field. Keys and menu items that reorder,
 * select or remove rows must leave the files alone, while in-place renames, drops, filter edits
 * and Auto Date previews must change what they name. Listing and preview run apart from the test's
 * calls, so results are read only after WaitForListing, WaitUntil or ServePostedEvents.
 */
#include "list_tree_test_support.h"
#include "main_window_commands_fixture.h"

#include "filelist/model/listing/listing_run.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/list_command_ids.h"
#include "mainwnd/main_menu.h"
#include "mainwnd/main_status_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <atomic>
#include <climits>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// As a person picks an entry: the panels hear of a choice, not of a program's change.
void Choose(QComboBox* combo, int index)
{
    // setCurrentIndex alone emits currentIndexChanged but not activated, and the panels listen for
    // activated, so the signal is emitted here by hand after the index is set.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList FilesOnDisk(const QString& folder)
{
    // Only plain files, sorted by name; tests compare this with kAll to show that the disk was
    // left as the fixture made it.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// One key of the list, with the rows selected before it and the row order and selection expected
// after it.
struct KeyCase {
    const char* name;
    int command;  // the menu item that does what the key does; 0: none
    QStringList selected;
    // A Qt::Key value, cast back to Qt::Key when it is pressed on the list together with the
    // modifiers.
    int key;
    Qt::KeyboardModifiers modifiers;
    bool confirm;  // a confirmation box is answered with OK
    QStringList order;  // empty with anyOrder: the same rows in any order
    QStringList selectedAfter;
    bool anyOrder = false;
};

// Short names for the modifier sets that the cases below pass with their keys.
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

}  // namespace

// Each KeyCase runs through both tests below: once as its key and once as its menu item.
class ListKeyTest : public ListCommandsTest, public testing::WithParamInterface<KeyCase> { };

TEST_P(ListKeyTest, KeyChangesRowsAndLeavesDiskAlone)
{
    const KeyCase& c = GetParam();
    SelectNames(c.selected);
    // Puts the focus on the first selected row, as a click on it would, so commands that act from
    // the focus row start there.
    if (!c.selected.isEmpty())
        List().SetFocusRow(RowOf(c.selected.front()));
    // Armed before the key is pressed, because the confirmation box opens modally inside the key's
    // own handling and would otherwise block keyClick.
    if (c.confirm)
        AnswerNextMessageBox(0);
    QTest::keyClick(&List(), Qt::Key(c.key), c.modifiers);
    // Lets the changes that the command posted reach the model before the rows are read.
    ServePostedEvents();

    // The random order cannot be predicted, so the names are sorted and compared with kAll: the
    // same rows, none lost and none added.
    if (c.anyOrder) {
        QStringList names = OrderedNames();
        names.sort();
        EXPECT_EQ(names, kAll);
    } else {
        EXPECT_EQ(OrderedNames(), c.order);
    }
    EXPECT_EQ(SelectedNames(), c.selectedAfter);
    EXPECT_EQ(FilesOnDisk(m_files.path()), kAll) << "the list's keys never touch the disk";
}

// The menu item of a key's command does the same, whatever has the focus.
TEST_P(ListKeyTest, MenuItemChangesRowsAsItsKeyDoes)
{
    const KeyCase& c = GetParam();
    // A case with command 0 has no menu item, such as the plain arrow key, so only the key test
    // applies to it.
    if (c.command == 0)
        GTEST_SKIP() << "a key of the list alone";
    SelectNames(c.selected);
    if (!c.selected.isEmpty())
        List().SetFocusRow(RowOf(c.selected.front()));
    // The focus moves to the prefix box, so the menu item has to act on the list without the list
    // holding the focus.
    m_window->Panels().Edit(kEditPrefix)->setFocus();
    if (c.confirm)
        AnswerNextMessageBox(0);
    QAction* item = m_window->MainMenu().Action(c.command);
    ASSERT_NE(item, nullptr);
    // Recomputes the items' enabled states for the new selection; a disabled QAction ignores
    // trigger(), and the check would then see nothing happen.
    m_window->UpdateCommandStates();
    item->trigger();
    ServePostedEvents();

    QStringList names = OrderedNames();
    if (c.anyOrder)
        names.sort();
    EXPECT_EQ(names, c.anyOrder ? kAll : c.order);
    EXPECT_EQ(SelectedNames(), c.selectedAfter);
}

// MoveToTop and MoveToBottom exchange the row with the first or last row: c.txt to the top of a,
// b, c, d gives c, b, a, d rather than c, a, b, d. Moves need exactly one selected row, and Up on
// the first row changes nothing. The swap exchanges the two selected rows, and the selection then
// lists c before a. Delete removes rows from the list only. Show only affected with no criteria
// empties the list, and Clear unselected keeps just the selected rows.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeyTest,
    testing::Values(
        KeyCase {"MoveUp",
                 kCommandMoveUp,
                 {"b.txt"},
                 Qt::Key_Up,
                 kCtrlAlt,
                 false,
                 {"b.txt", "a.txt", "c.txt", "d.txt"},
                 {"b.txt"}},
        KeyCase {"MoveDown",
                 kCommandMoveDown,
                 {"b.txt"},
                 Qt::Key_Down,
                 kCtrlAlt,
                 false,
                 {"a.txt", "c.txt", "b.txt", "d.txt"},
                 {"b.txt"}},
        KeyCase {"MoveToTop",
                 kCommandMoveToTop,
                 {"c.txt"},
                 Qt::Key_PageUp,
                 kCtrlAlt,
                 false,
                 {"c.txt", "b.txt", "a.txt", "d.txt"},
                 {"c.txt"}},
        KeyCase {"MoveToBottom",
                 kCommandMoveToBottom,
                 {"b.txt"},
                 Qt::Key_PageDown,
                 kCtrlAlt,
                 false,
                 {"a.txt", "d.txt", "c.txt", "b.txt"},
                 {"b.txt"}},
        KeyCase {"MoveUpOnTheFirstRow", kCommandMoveUp, {"a.txt"}, Qt::Key_Up, kCtrlAlt, false, kAll, {"a.txt"}},
        KeyCase {"MoveNeedsOneRow",
                 kCommandMoveDown,
                 {"a.txt", "c.txt"},
                 Qt::Key_Down,
                 kCtrlAlt,
                 false,
                 kAll,
                 {"a.txt", "c.txt"}},
        KeyCase {"SwapTheTwoSelected",
                 kCommandSwapPair,
                 {"a.txt", "c.txt"},
                 Qt::Key_S,
                 kCtrlAlt,
                 false,
                 {"c.txt", "b.txt", "a.txt", "d.txt"},
                 {"c.txt", "a.txt"}},
        KeyCase {"DeleteRemovesFromTheListOnly",
                 kCommandRemoveSelected,
                 {"b.txt", "d.txt"},
                 Qt::Key_Delete,
                 {},
                 true,
                 {"a.txt", "c.txt"},
                 {}},
        KeyCase {
            "DeleteWithEveryRowSelectedEmptiesTheList", kCommandRemoveSelected, kAll, Qt::Key_Delete, {}, true, {}, {}},
        KeyCase {"SelectAll", kCommandSelectAll, {}, Qt::Key_A, kCtrl, false, kAll, kAll},
        KeyCase {"SelectNone", kCommandSelectNone, {"a.txt", "b.txt"}, Qt::Key_D, kCtrl, false, kAll, {}},
        KeyCase {"InvertSelection",
                 kCommandInvertSelection,
                 {"a.txt"},
                 Qt::Key_I,
                 kCtrl,
                 false,
                 kAll,
                 {"b.txt", "c.txt", "d.txt"}},
        KeyCase {"RandomOrder", kCommandRandomOrder, {}, Qt::Key_8, kCtrl, false, {}, {}, true},
        KeyCase {"ShowOnlyAffectedWithoutCriteria", kCommandShowOnlyAffected, {}, Qt::Key_9, kCtrl, false, {}, {}},
        KeyCase {"ClearList", kCommandClearList, {"a.txt"}, Qt::Key_F7, {}, false, {}, {}},
        KeyCase {"ClearUnselected",
                 kCommandClearUnselected,
                 {"a.txt", "c.txt"},
                 Qt::Key_0,
                 kCtrl,
                 false,
                 {"a.txt", "c.txt"},
                 {"a.txt", "c.txt"}},
        KeyCase {"ArrowStillMovesTheSelection", 0, {"a.txt"}, Qt::Key_Down, {}, false, kAll, {"b.txt"}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ListCommandsTest, CtrlCCopiesTheSelectedRowsWithTheirHeader)
{
    SelectNames({"b.txt"});
    QTest::keyClick(&List(), Qt::Key_C, kCtrl);
    // The copy has a header line and then one line per selected row, with no trailing newline, so
    // one selected row splits into exactly two parts.
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Filename\tParent Folder\tFull Path")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("b.txt\t")));
    EXPECT_TRUE(lines[1].contains(FilePath(QStringLiteral("b.txt"))));
}

// The key that opens the editor, the text typed over the name, the key that ends the edit, and the
// file names expected on disk afterwards.
struct ManualRenameCase {
    const char* name;
    int startKey;
    QString typed;
    int endKey;
    QStringList onDisk;
};

// ManualRenameCase values feed the one rename test below.
class ManualRenameTest : public ListCommandsTest, public testing::WithParamInterface<ManualRenameCase> { };

TEST_P(ManualRenameTest, EditOfOneRowRenamesItOnDisk)
{
    const ManualRenameCase& c = GetParam();
    SelectNames({"b.txt"});
    QTest::keyClick(&List(), Qt::Key(c.startKey));
    // The in-place editor is a QLineEdit named labelEdit, made as a child of the list's viewport.
    auto* editor = List().viewport()->findChild<QLineEdit*>(QStringLiteral("labelEdit"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("b.txt"));
    // Cleared first, so the typed text replaces the name rather than joining it.
    editor->clear();
    QTest::keyClicks(editor, c.typed);
    QTest::keyClick(editor, Qt::Key(c.endKey));
    ServePostedEvents();
    // Any listing that the rename starts is waited out before the rows are read.
    WaitForListing();

    EXPECT_EQ(FilesOnDisk(m_files.path()), c.onDisk);
    // When b.txt is still on disk, after Escape or an empty name, the row keeps b.txt; otherwise
    // it shows the typed name. For LetterCaseAlone the disk holds B.txt, so the typed B.txt is
    // looked up.
    const QString shown = c.onDisk.contains(QStringLiteral("b.txt")) ? QStringLiteral("b.txt") : c.typed;
    EXPECT_GE(RowOf(shown), 0) << "the row shows the name on disk";
    // The editor passes when it is destroyed or only hidden.
    EXPECT_TRUE(List().viewport()->findChildren<QLineEdit*>(QStringLiteral("labelEdit")).isEmpty()
                || !editor->isVisible());
}

// FilesOnDisk sorts by name with letter case counted, so B.txt comes before a.txt. An empty name
// and Escape both leave kAll on disk.
INSTANTIATE_TEST_SUITE_P(
    Edits, ManualRenameTest,
    testing::Values(
        ManualRenameCase {"F2", Qt::Key_F2, "renamed.txt", Qt::Key_Return, {"a.txt", "c.txt", "d.txt", "renamed.txt"}},
        ManualRenameCase {"LetterCaseAlone", Qt::Key_F2, "B.txt", Qt::Key_Return, {"B.txt", "a.txt", "c.txt", "d.txt"}},
        ManualRenameCase {"EscapeCancels", Qt::Key_F2, "other.txt", Qt::Key_Escape, kAll},
        ManualRenameCase {"EmptyChangesNothing", Qt::Key_F2, "", Qt::Key_Return, kAll}),
    [](const testing::TestParamInfo<ManualRenameCase>& info) { return std::string(info.param.name); });

TEST_F(ListCommandsTest, F2NeedsExactlyOneSelectedRow)
{
    SelectNames({"a.txt", "b.txt"});
    QTest::keyClick(&List(), Qt::Key_F2);
    // Two selected rows: F2 opens no editor at all.
    EXPECT_EQ(List().viewport()->findChild<QLineEdit*>(QStringLiteral("labelEdit")), nullptr);
}

// Only F2 and the manual-rename command open the in-place edit: a second click on the selected name,
// however slow, and Enter leave the name alone, and a double click still opens the file.
struct NoEditCase {
    // The row clicked, the column clicked in, and whether a double click follows the two single
    // clicks.
    const char* name;
    const char* clicked;
    int column;
    bool doubleClick;
};

class NoEditTest : public ListCommandsTest, public testing::WithParamInterface<NoEditCase> { };

TEST_P(NoEditTest, ClicksAndEnterOpenNoEditor)
{
    const NoEditCase& c = GetParam();
    // F5 lists the folder again so that the new folder gets a row of its own.
    MakeFolder(QStringLiteral("sub"));
    QTest::keyClick(&List(), Qt::Key_F5);
    WaitForListing();
    OpenedUrls opened;
    // file: URLs go to OpenedUrls::open, so an opened file is recorded instead of being started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    const int row = RowOf(QString::fromLatin1(c.clicked));
    ASSERT_GE(row, 0);
    // The centre of the chosen cell, so a second column can be clicked apart from the name.
    const QPoint at = List().visualRect(List().Model().index(row, c.column)).center();
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(SelectedNames(), QStringList {QString::fromLatin1(c.clicked)});
    // Past the double-click interval the next click is a click of its own.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, at);
    // A double click on top of the earlier clicks, ended by a release, as a mouse gives it.
    if (c.doubleClick) {
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, at);
    }
    // Both the main Return key and the keypad Enter are tried.
    QTest::keyClick(&List(), Qt::Key_Return);
    QTest::keyClick(&List(), Qt::Key_Enter);
    // A second wait past the interval gives any edit started by the clicks time to show before the
    // check.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    // The handler is removed before the checks, so a failing expectation cannot leave it set for
    // later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(List().viewport()->findChild<QLineEdit*>(QStringLiteral("labelEdit")), nullptr);
    const QList<QUrl> expected {QUrl::fromLocalFile(FilePath(QString::fromLatin1(c.clicked)))};
    // Only the double-click case opens a file, and it opens exactly the clicked one.
    EXPECT_EQ(opened.urls, c.doubleClick ? expected : QList<QUrl> {});
}

// The folder case checks that a second click on a folder row opens no editor either.
INSTANTIATE_TEST_SUITE_P(Clicks, NoEditTest,
                         testing::Values(NoEditCase {"SlowSecondClickOnTheName", "b.txt", 0, false},
                                         NoEditCase {"SecondClickOnAnotherColumn", "b.txt", 1, false},
                                         NoEditCase {"SecondClickOnAFolder", "sub", 0, false},
                                         NoEditCase {"DoubleClickOnTheSelectedName", "b.txt", 0, true}),
                         [](const testing::TestParamInfo<NoEditCase>& info) { return std::string(info.param.name); });

// One edit of a filter lists the folder once: typed text applied with its refresh button, digits typed
// into a length box applied with Enter or by leaving the box. A condition that fails shows one box.
struct FilterEditCase {
    // The box edited, the text typed into it, how the edit is applied, and how many Condition
    // Error boxes are expected.
    const char* name;
    CriteriaEditId edit;
    const char* typed;
    enum { RefreshButton, Enter, LeaveTheBox } commit;
    int errorBoxes;
};

class FilterEditTest : public ListCommandsTest, public testing::WithParamInterface<FilterEditCase> { };

// Counts model resets, first for one F5 listing and then for the edit, and requires the edit to
// give exactly that many.
TEST_P(FilterEditTest, OneEditGivesOneListing)
{
    const FilterEditCase& c = GetParam();
    // A window that is not active does not take focus changes, and LeaveTheBox works by moving the
    // focus.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // modelAboutToBeReset stands for listings; one listing may reset the model more than once, so
    // the count of one F5 listing is the unit.
    QSignalSpy listings(&List().Model(), &QAbstractItemModel::modelAboutToBeReset);
    QTest::keyClick(&List(), Qt::Key_F5);
    WaitForListing();
    ServePostedEvents();
    const int perListing = int(listings.count());
    ASSERT_GT(perListing, 0);
    listings.clear();

    QLineEdit* edit = m_window->Panels().Edit(c.edit);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // Everything in the box is selected, so the typed text replaces what was there.
    edit->selectAll();
    // Records the text of every modal box shown from here on.
    ModalBoxWatcher boxes;
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    if (c.commit == FilterEditCase::RefreshButton)
        QTest::mouseClick(m_window->findChild<QToolButton*>(ControlName(kControlRefreshCondition)), Qt::LeftButton);
    else if (c.commit == FilterEditCase::Enter)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        List().setFocus();
    // Waits until at least one listing's resets have come and the window is no longer busy.
    ASSERT_TRUE(WaitUntil([&] { return listings.count() >= perListing && !m_window->IsListingBusy(); }));
    ServePostedEvents();
    WaitForListing();
    // Equal to one listing's count: the edit listed once, not zero times and not twice.
    EXPECT_EQ(int(listings.count()), perListing);
    int conditionErrors = 0;
    // Only boxes that mention Condition Error count; other boxes are not part of the case.
    for (const QString& text : boxes.Texts())
        conditionErrors += text.contains(QStringLiteral("Condition Error")) ? 1 : 0;
    EXPECT_EQ(conditionErrors, c.errorBoxes) << boxes.Texts().join(u'|').toStdString();
}

// An undefined name in the condition fails and shows one box, while digits in a length box show
// none.
INSTANTIATE_TEST_SUITE_P(Edits, FilterEditTest,
                         testing::Values(FilterEditCase {"ConditionThenRefreshButton", kEditFilterCondition,
                                                         "undefinedThing.x", FilterEditCase::RefreshButton, 1},
                                         FilterEditCase {"TwoDigitsInANameLengthThenEnter", kEditMinNameLength, "12",
                                                         FilterEditCase::Enter, 0},
                                         FilterEditCase {"TwoDigitsInAPathLengthThenLeaving", kEditMaxPathLength, "99",
                                                         FilterEditCase::LeaveTheBox, 0}),
                         [](const testing::TestParamInfo<FilterEditCase>& info) {
                             return std::string(info.param.name);
                         });

// A folder row whose path is longer than the system takes cannot be opened: the double click says so.
TEST_F(ListCommandsTest, DoubleClickOnAFolderPastThePathLimitSaysItCannotBeFound)
{
    // Made step by step from each folder, as no path may name the deepest ones.
    const QByteArray part(250, 'd');
    // Descriptors of each level, held open so every mkdirat and openat names one short entry
    // relative to its parent.
    std::vector<int> folders {::open(QFile::encodeName(m_files.path()).constData(), O_DIRECTORY | O_CLOEXEC)};
    QByteArray deep = QFile::encodeName(m_files.path());
    for (int level = 0; level < 16; ++level) {
        ASSERT_EQ(::mkdirat(folders.back(), part.constData(), 0755), 0);
        folders.push_back(::openat(folders.back(), part.constData(), O_DIRECTORY | O_CLOEXEC));
        deep += '/' + part;
    }
    const QByteArray child(100, 'c');
    ASSERT_EQ(::mkdirat(folders.back(), child.constData(), 0755), 0);
    // The deepest folder's own path fits under the limit, so the tree can reach it and list it.
    ASSERT_LT(deep.size(), PATH_MAX);
    // The child's path is past the limit, so the child can be listed but not opened by its path.
    ASSERT_GT(deep.size() + 1 + child.size(), PATH_MAX);
    // Removes the child and then each level from the deepest up, closing each folder's descriptor
    // before unlinking it through its parent's.
    const auto removeAll = [&] {
        ::unlinkat(folders.back(), child.constData(), AT_REMOVEDIR);
        for (size_t level = folders.size() - 1; level > 0; --level) {
            ::close(folders[level]);
            ::unlinkat(folders[level - 1], part.constData(), AT_REMOVEDIR);
        }
        ::close(folders.front());
    };
    CShellTreeCtrl& tree = m_window->FolderTree();
    tree.SelectItem(tree.ExpandToPath(QFile::decodeName(deep)));
    WaitForListing();
    // Records whether the tree reached the deep folder and the list shows just the child, checked
    // only after cleanup.
    const bool listed = tree.SelectedPath() == QFile::decodeName(deep) && OrderedNames() == QStringList {child};
    ModalBoxWatcher boxes;
    if (listed) {
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, RowCentre(0));
        // The wait's result is not asserted here; the box count is checked after the folders are
        // removed.
        WaitUntil([&] { return !boxes.Texts().isEmpty(); });
    }
    // The tree is moved back to the test's folder first, so the deep folders are not the listed
    // one when they are removed.
    const QString selected = tree.SelectedPath();
    tree.SelectItem(tree.ExpandToPath(m_files.path()));
    WaitForListing();
    // Cleanup runs before any ASSERT, since a failing ASSERT returns from the test and would leave
    // the deep folders behind.
    removeAll();
    ASSERT_TRUE(listed);
    ASSERT_EQ(boxes.Texts().size(), 1);
    // The box text must begin with the fixed wording shown here and then the listed folder's path;
    // only its first 40 characters are printed on failure.
    EXPECT_TRUE(boxes.Texts().front().startsWith(QStringLiteral("找不到文件夹: ") + QFile::decodeName(deep)))
        << boxes.Texts().front().left(40).toStdString();
    // The double click left the tree on the deep folder rather than moving it.
    EXPECT_EQ(selected, QFile::decodeName(deep));
}

// The menu item renames the one selected row in place, as F2 does.
TEST_F(ListCommandsTest, ManualRenameItemOpensTheEditOfTheSelectedRow)
{
    QAction* item = m_window->MainMenu().Action(kCommandManualRename);
    SelectNames({"a.txt", "b.txt"});
    // The item stays disabled with two rows selected and becomes enabled with one.
    m_window->UpdateCommandStates();
    EXPECT_FALSE(item->isEnabled());
    SelectNames({"c.txt"});
    m_window->UpdateCommandStates();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto* editor = List().viewport()->findChild<QLineEdit*>(QStringLiteral("labelEdit"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("c.txt"));
}

// Select from clipboard: enabled while the clipboard holds text; selects every row a line begins, in
// any letter case.
TEST_F(ListCommandsTest, SelectFromClipboardItemSelectsTheRowsItsLinesBegin)
{
    QAction* item = m_window->MainMenu().Action(kCommandSelectFromClipboard);
    QApplication::clipboard()->clear();
    m_window->UpdateCommandStates();
    EXPECT_FALSE(item->isEnabled());
    // A CRLF between the lines: "B.TXT" matches b.txt in any letter case, and "c" begins c.txt.
    // The earlier selection of a.txt is dropped, so the result is b.txt and c.txt.
    QApplication::clipboard()->setText(QStringLiteral("B.TXT\r\nc"));
    m_window->UpdateCommandStates();
    ASSERT_TRUE(item->isEnabled());
    SelectNames({"a.txt"});
    item->trigger();
    EXPECT_EQ(SelectedNames(), (QStringList {"b.txt", "c.txt"}));
}

// The column items: the picker shows every column that may hide and switches the chosen one;
// autosizing fits each column to its content, by the item and by its key.
TEST_F(ListCommandsTest, ColumnItemsActOnTheListsColumns)
{
    // Index of the column turned on, taken from the action's data; it stays -1 when the picker
    // offers nothing to switch.
    int chosen = -1;
    // Handles the picker's popup by choosing its first checkable item that is unchecked, a hidden
    // column; it returns false when no such item is found.
    OnNextPopup([&chosen](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->isCheckable() && !action->isChecked()) {
                chosen = action->data().toInt();
                return ChooseMenuItem(menu, action->text());
            }
        }
        return false;
    });
    m_window->MainMenu().Action(kCommandChooseColumns)->trigger();
    ASSERT_GE(chosen, 0);
    EXPECT_TRUE(List().IsColumnShown(chosen));

    // Many rows are measured over several turns of the event loop.
    const auto autosized = [this] { return WaitUntil([this] { return !List().IsAutoSizing(); }); };
    // A width of 3 is well below any text, so an autosize shows as growth.
    List().setColumnWidth(0, 3);
    m_window->MainMenu().Action(kCommandAutosizeColumns)->trigger();
    ASSERT_TRUE(autosized());
    // The name column must be wider than the text a.txt after autosizing.
    EXPECT_GT(List().columnWidth(0), List().fontMetrics().horizontalAdvance(QStringLiteral("a.txt")));

    // Every form a keyboard types Ctrl+Alt++ in: "+" of its own, on the keypad, Shift with "=" as on a
    // US keyboard, and "=" alone there.
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Each pair is the key and modifiers that one keyboard layout sends for Ctrl+Alt++.
    const QPair<Qt::Key, Qt::KeyboardModifiers> forms[] = {
        {Qt::Key_Plus, ctrlAlt},
        {Qt::Key_Plus, ctrlAlt | Qt::KeypadModifier},
        {Qt::Key_Plus, ctrlAlt | Qt::ShiftModifier},
        {Qt::Key_Equal, ctrlAlt},
    };
    for (const auto& [key, modifiers] : forms) {
        // Labels failures with the readable form of the key combination being tried.
        SCOPED_TRACE(QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString());
        List().setColumnWidth(0, 3);
        QTest::keyClick(&List(), key, modifiers);
        ASSERT_TRUE(autosized());
        EXPECT_GT(List().columnWidth(0), List().fontMetrics().horizontalAdvance(QStringLiteral("a.txt")));
    }
    // Shift without "+" is another key.
    List().setColumnWidth(0, 3);
    // Read back rather than taken as 3, since the header may hold a section at its minimum size.
    const int narrow = List().columnWidth(0);
    QTest::keyClick(&List(), Qt::Key_Equal, ctrlAlt | Qt::ShiftModifier);
    // Ctrl+Alt+Shift with = is not one of the forms above, so the width stays narrow.
    EXPECT_EQ(List().columnWidth(0), narrow);
}

TEST_F(ListCommandsTest, AutosizeKeepsEmptyShownColumnsAsWideAsTheirHeaders)
{
    // Nothing in these columns for plain files in the listed folder itself.
    for (int column : {ColSubfolder, ColLocation, ColStatus})
        ASSERT_TRUE(List().ShowColumn(column, true)) << column;
    QTest::keyClick(&List(), Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([this] { return !List().IsAutoSizing(); }));
    QHeaderView* header = List().horizontalHeader();
    for (int column : {ColSubfolder, ColLocation, ColStatus}) {
        EXPECT_TRUE(List().IsColumnShown(column)) << column;
        // sectionSizeHint is the width that the header's own text needs.
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
    }

    // Nothing is selected before the clear, so the list is emptied as a whole.
    List().Model().SelectAllRows(false);
    m_window->OnCommand(kCommandClearList);
    ServePostedEvents();
    ASSERT_EQ(List().Model().GetRowCount(), 0);
    m_window->MainMenu().Action(kCommandAutosizeColumns)->trigger();
    ASSERT_TRUE(WaitUntil([this] { return !List().IsAutoSizing(); }));
    // With no rows, every shown column still keeps at least its header's width.
    for (int column = 0; column < kListColumnCount; ++column) {
        if (List().IsColumnShown(column)) {
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
        }
    }
}

TEST_F(ListCommandsTest, DeselectedRowLosesItsPlannedChangeAtOnceAndTheNextSelectionIsPreviewedAfresh)
{
    // True when every row's planned name is the prefix plus its name, or, with false, when every
    // row's planned name is its own name.
    const auto newNamesArePrefixed = [this](bool prefixed) {
        const CShellListModel& rows = List().Model();
        for (int row = 0; row < rows.GetRowCount(); ++row) {
            const QString name = rows.GetItemName(row);
            if (rows.GetItemNewName(row) != (prefixed ? QStringLiteral("新-") + name : name))
                return false;
        }
        return true;
    };
    SelectAllRows();
    // The prefix is set on the box's text directly; the preview of the selected rows then follows.
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("新-"));
    ASSERT_TRUE(WaitUntil([this] { return m_window->PreviewState().anySelectedAffected; }));
    ASSERT_EQ(List().Model().GetItemNewName(RowOf("b.txt")), QStringLiteral("新-b.txt"));

    // A Control click on a selected row takes it out of the selection.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, kCtrl, RowCentre(RowOf("b.txt")));
    const int b = RowOf("b.txt");
    EXPECT_FALSE(List().Model().IsRowSelected(b));
    // The deselected row drops its plan at once, with no wait, and is no longer marked changed.
    EXPECT_EQ(List().Model().GetItemNewName(b), QStringLiteral("b.txt"));
    EXPECT_FALSE(List().Model().IsItemChanged(b));
    // The rows still selected keep their prefixed names.
    EXPECT_EQ(List().Model().GetItemNewName(RowOf("c.txt")), QStringLiteral("新-c.txt"));

    // Ctrl+D, select none: every row loses its plan.
    QTest::keyClick(&List(), Qt::Key_D, kCtrl);
    for (int row = 0; row < List().Model().GetRowCount(); ++row)
        EXPECT_FALSE(List().Model().IsItemChanged(row)) << row;
    EXPECT_TRUE(newNamesArePrefixed(false));

    // Every row again, then none by inverting, then every row by inverting: each time as a fresh preview.
    for (const auto& [key, prefixed] : {std::pair {Qt::Key_A, true}, {Qt::Key_I, false}, {Qt::Key_I, true}}) {
        QTest::keyClick(&List(), key, kCtrl);
        // Waits until the names match and the preview has stopped, then checks the names once more
        // in case the preview changed them.
        EXPECT_TRUE(WaitUntil([&] { return newNamesArePrefixed(prefixed) && !m_window->IsPreviewRunning(); }))
            << key << ' ' << prefixed;
        EXPECT_TRUE(newNamesArePrefixed(prefixed)) << key << ' ' << prefixed;
    }
}

// The row dragged, the row it is dropped on, and the row order expected after the drop.
struct DragCase {
    const char* name;
    QString source;
    QString target;  // empty: below the last row
    QStringList order;
};

class DragMoveTest : public ListCommandsTest, public testing::WithParamInterface<DragCase> { };

TEST_P(DragMoveTest, DraggedRowLandsBeforeTheRowItIsDroppedOn)
{
    const DragCase& c = GetParam();
    // A maximised list leaves room below the last row for the BelowTheLastRow drop.
    m_window->OnMaximiseList();
    QApplication::processEvents();
    QWidget* viewport = List().viewport();
    // The drop point below the rows must be clear of the fourth row.
    ASSERT_GT(viewport->height(), RowCentre(3).y() + 40) << "room below the last row";
    const QPoint from = RowCentre(RowOf(c.source));
    // Below the last row means 4 pixels above the viewport's bottom edge, in the source's column.
    const QPoint to = c.target.isEmpty() ? QPoint(from.x(), viewport->height() - 4) : RowCentre(RowOf(c.target));
    // Events sent straight to the viewport, so a move can carry a held left button and the drag
    // runs within these calls.
    auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The first move of 30 pixels goes past the drag distance and starts the drag; the second
    // reaches the drop point.
    send(QEvent::MouseMove, from + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // The row's image goes along, held at (8, 8).
    const auto dragImage = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("dragImage") && widget->isVisible())
                return widget;
        }
        return static_cast<QWidget*>(nullptr);
    };
    const QWidget* image = dragImage();
    ASSERT_NE(image, nullptr);
    // The image's top left sits 8 pixels left of and above the pointer, in screen coordinates.
    EXPECT_EQ(image->pos(), viewport->mapToGlobal(to) - QPoint(8, 8));
    // The image is at least one row high.
    EXPECT_GE(image->height(), List().visualRect(List().Model().index(0, 0)).height());
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ServePostedEvents();
    // The image is gone once the button is released.
    EXPECT_EQ(dragImage(), nullptr);

    EXPECT_EQ(OrderedNames(), c.order);
    // Only the dragged row is selected afterwards, and the disk is unchanged.
    EXPECT_EQ(SelectedNames(), QStringList {c.source});
    EXPECT_EQ(FilesOnDisk(m_files.path()), kAll);
}

// The dragged row lands before the target: d onto b gives a, d, b, c, and a onto c gives b, a, c,
// d. Dropped below the last row it goes to the end, and dropped on itself nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragMoveTest,
    testing::Values(DragCase {"OntoAnEarlierRow", "d.txt", "b.txt", {"a.txt", "d.txt", "b.txt", "c.txt"}},
                    DragCase {"OntoALaterRow", "a.txt", "c.txt", {"b.txt", "a.txt", "c.txt", "d.txt"}},
                    DragCase {"BelowTheLastRow", "b.txt", "", {"a.txt", "c.txt", "d.txt", "b.txt"}},
                    DragCase {"OntoItself", "b.txt", "b.txt", kAll}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(ListCommandsTest, DraggingARowOfASelectionRefusesAndKeepsTheSelection)
{
    QWidget* viewport = List().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowCentre(RowOf("b.txt")));
    QTest::mouseClick(viewport, Qt::LeftButton, kCtrl, RowCentre(RowOf("c.txt")));
    ASSERT_EQ(SelectedNames(), (QStringList {"b.txt", "c.txt"}));

    const QPoint from = RowCentre(RowOf("c.txt"));
    const QPoint to = RowCentre(RowOf("a.txt"));
    auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    ModalBoxWatcher boxes;
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Pressing on a row of a two-row selection does not reduce the selection to that row.
    EXPECT_EQ(SelectedNames(), (QStringList {"b.txt", "c.txt"})) << "the press keeps the selection";
    send(QEvent::MouseMove, from + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ServePostedEvents();

    // Exactly one box, with this fixed text, and the rows keep their order.
    EXPECT_EQ(boxes.Texts(), QStringList {QStringLiteral("抱歉，您只能拖/放单个项目。")});
    EXPECT_EQ(OrderedNames(), kAll);
    EXPECT_EQ(SelectedNames(), (QStringList {"b.txt", "c.txt"}));

    // A click without a drag still selects that row alone.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowCentre(RowOf("b.txt")));
    // A plain click afterwards selects only b.txt.
    EXPECT_EQ(SelectedNames(), QStringList {"b.txt"});
}

// Clicks in order, each a row name with its modifiers, and the selection expected after the last.
struct ClickCase {
    const char* name;
    std::vector<std::pair<QString, Qt::KeyboardModifiers>> clicks;
    QStringList selected;
};

class ClickSelectionTest : public ListCommandsTest, public testing::WithParamInterface<ClickCase> { };

// Clicks the centre of each named row in turn.
TEST_P(ClickSelectionTest, ClicksSelectAsInEveryList)
{
    for (const auto& [name, modifiers] : GetParam().clicks)
        QTest::mouseClick(List().viewport(), Qt::LeftButton, modifiers, RowCentre(RowOf(name)));
    EXPECT_EQ(SelectedNames(), GetParam().selected);
}

// A Control click moves the anchor to its row, so a, then Control c, then Shift d gives c and d. A
// plain click sets the anchor too: b, Shift d, Shift a gives a and b, the second range replacing
// the first. Control after a range adds one row.
INSTANTIATE_TEST_SUITE_P(Selections, ClickSelectionTest,
                         testing::Values(ClickCase {"ShiftSelectsTheRangeFromTheClickedRow",
                                                    {{"b.txt", {}}, {"d.txt", kShift}},
                                                    {"b.txt", "c.txt", "d.txt"}},
                                         ClickCase {"ShiftAfterControlDropsTheRowsOutsideTheRange",
                                                    {{"a.txt", {}}, {"c.txt", kCtrl}, {"d.txt", kShift}},
                                                    {"c.txt", "d.txt"}},
                                         ClickCase {"ShiftUpwardsFromTheControlClickedRow",
                                                    {{"d.txt", {}}, {"b.txt", kCtrl}, {"a.txt", kShift}},
                                                    {"a.txt", "b.txt"}},
                                         ClickCase {"SecondShiftClickReplacesTheFirstRange",
                                                    {{"b.txt", {}}, {"d.txt", kShift}, {"a.txt", kShift}},
                                                    {"a.txt", "b.txt"}},
                                         ClickCase {"ControlAddsToARange",
                                                    {{"a.txt", {}}, {"b.txt", kShift}, {"d.txt", kCtrl}},
                                                    {"a.txt", "b.txt", "d.txt"}}),
                         [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(ListCommandsTest, FolderRowsShowTheFolderTypeWhateverTheirName)
{
    // A folder named like a picture must still show the folder type.
    MakeFolder(QStringLiteral("x.jpg"));
    MakeFolder(QStringLiteral("plain"));
    CreateFile(QStringLiteral("photo.jpg"));
    ListFiles();
    const CShellListModel& model = List().Model();
    // The folder type's text comes from the MIME database's comment for inode/directory.
    const QString folderType = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
    // An empty comment would let the equality checks pass for any two empty cells.
    ASSERT_FALSE(folderType.isEmpty());
    EXPECT_EQ(model.GetCellText(RowOf("x.jpg"), ColType), folderType);
    EXPECT_EQ(model.GetCellText(RowOf("plain"), ColType), folderType);
    const QString jpegType = model.GetCellText(RowOf("photo.jpg"), ColType);
    EXPECT_NE(jpegType, folderType);
    // The file's type is the MIME database's JPEG comment, unlike the folder's.
    EXPECT_EQ(jpegType, QMimeDatabase().mimeTypeForName(QStringLiteral("image/jpeg")).comment());
}

TEST_F(ListCommandsTest, AutoDateOfAFileWhoseTimesCannotBeReadIsAnError)
{
    // Enough rows that the last one is never painted: its times wait until a run asks for them.
    for (int file = 0; file < 80; ++file)
        CreateFile(QStringLiteral("f%1.txt").arg(file, 2, 10, QLatin1Char('0')));
    // zz.txt sorts after f00 to f79 and the fixture's files, so it becomes the list's last row.
    CreateFile(QStringLiteral("zz.txt"));
    // Rows arrive in the folder's own order and may be painted before the sort puts this one last: nothing is
    // painted until the listing has ended.
    List().setUpdatesEnabled(false);
    // Rows are listed while painting is off, so no row out of view has read its times.
    ListFiles();
    List().setUpdatesEnabled(true);
    const int gone = RowOf("zz.txt");
    // The row that will lose its file must be the last one.
    ASSERT_EQ(gone, List().Model().GetRowCount() - 1);
    // The bottom row in view is above the last row, so the last row was never painted.
    ASSERT_LT(List().rowAt(List().viewport()->height() - 1), gone) << "the row must not have been painted";
    // Removed after listing, so its times cannot be read when the Auto Date run asks for them.
    ASSERT_TRUE(QFile::remove(FilePath(QStringLiteral("zz.txt"))));

    CCriteriaPanels& panels = m_window->Panels();
    SelectNames({"a.txt", "zz.txt"});
    Choose(panels.Combo(kComboDateSource), 2);  // modified, current
    Choose(panels.Combo(kComboAutoDateMode), 1);  // prefix
    // Waits until a.txt has its new name, which shows that the run has reached the selected rows;
    // on failure it prints a.txt's planned name and the last row's status.
    ASSERT_TRUE(WaitUntil([this] { return List().Model().IsItemNameChanged(RowOf("a.txt")); }))
        << List().Model().GetItemNewName(RowOf("a.txt")).toStdString() << " "
        << List().Model().GetCellText(gone, ColStatus).toStdString();
    ServePostedEvents();

    const CShellListModel& model = List().Model();
    // The row whose file is gone keeps its name and is not counted as changed.
    EXPECT_EQ(model.GetItemNewName(gone), QStringLiteral("zz.txt"));
    EXPECT_FALSE(model.IsItemChanged(gone));
    // The status cell shows this fixed error text in the model's invalid colour.
    EXPECT_EQ(model.GetCellText(gone, ColStatus), QStringLiteral("错误 无法读取文件日期"));
    EXPECT_EQ(model.GetCellTextColour(gone, ColStatus), model.GetInvalidColour());
    // Every column read from the file stays empty for the missing file.
    for (int column : {ColSize, ColCreated, ColModified, ColAccessed, ColAttributes})
        EXPECT_EQ(model.GetCellText(gone, column), QString()) << column;
    // The other selected row did read its times.
    EXPECT_FALSE(model.GetCellText(RowOf("a.txt"), ColModified).isEmpty());

    // Without Auto Date the row's error goes again.
    Choose(panels.Combo(kComboAutoDateMode), 0);
    // With Auto Date off again, the error clears and a.txt loses its new name.
    ASSERT_TRUE(WaitUntil([&] { return model.GetCellText(gone, ColStatus).isEmpty(); }));
    EXPECT_FALSE(model.IsItemNameChanged(RowOf("a.txt")));
}

// Enough selected rows that the times of those out of view are read aside: every row gets the date the rows in
// view, which read their own, show for the same time, and a file whose times cannot be read is still an error.
TEST_F(ListCommandsTest, AutoDateOfRowsWhoseTimesAreReadAsideMatchesTheRowsInView)
{
    const timespec sameTime[2] = {{981'201'600, 0}, {981'201'600, 0}};  // 3 February 2001, midday UTC
    // Three hundred files all given the one modification and access time.
    for (int file = 0; file < 300; ++file) {
        const QString name = QStringLiteral("f%1.txt").arg(file, 3, 10, QLatin1Char('0'));
        CreateFile(name);
        // Sets both the access and modification times through the path, following links.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(FilePath(name)).constData(), sameTime, 0), 0);
    }
    List().setUpdatesEnabled(false);  // no row out of view is painted, which would read its times
    ListFiles();
    List().setUpdatesEnabled(true);
    // A row near the end, out of view, so its times are read aside.
    const QString goneName = QStringLiteral("f298.txt");
    const int gone = RowOf(goneName);
    ASSERT_LT(List().rowAt(List().viewport()->height() - 1), gone) << "the row must not have been painted";
    // Removed so the aside read of its times fails.
    ASSERT_TRUE(QFile::remove(FilePath(goneName)));

    SelectAllRows();
    CCriteriaPanels& panels = m_window->Panels();
    Choose(panels.Combo(kComboDateSource), 2);  // modified, current
    Choose(panels.Combo(kComboAutoDateMode), 1);  // prefix
    const CShellListModel& model = List().Model();
    const int last = model.GetRowCount() - 1;
    // The last row with a new name shows that the run reached the rows read aside.
    ASSERT_TRUE(WaitUntil([&] { return !m_window->IsPreviewRunning() && model.IsItemNameChanged(last); }));

    const QString first = model.GetItemNewName(RowOf("f000.txt"));
    ASSERT_TRUE(first.endsWith(QStringLiteral("f000.txt"))) << first.toStdString();
    // Removes the 8 characters of f000.txt, which leaves the prefix that Auto Date added.
    const QString prefix = first.chopped(8);
    // The prefix must begin with the digits that the test expects for the time set above.
    ASSERT_TRUE(prefix.startsWith(QStringLiteral("030201"))) << prefix.toStdString();
    for (int row = 0; row <= last; ++row) {
        if (row == gone || !model.GetItemName(row).startsWith(u'f'))
            continue;  // the fixture's own file has a time of its own
        // Every other f-row, in view or read aside, gets exactly the same prefix.
        ASSERT_EQ(model.GetItemNewName(row), prefix + model.GetItemName(row)) << row;
    }
    EXPECT_FALSE(model.IsItemChanged(gone));
    EXPECT_EQ(model.GetCellText(gone, ColStatus), QStringLiteral("错误 无法读取文件日期"));
    // The missing file's error stays in its own row and puts no message in the status bar.
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QString());
}

TEST_F(ListCommandsTest, DeepTreeItemsScrollIntoSightSideways)
{
    QString deep = m_files.path();
    // Fourteen levels of long names make the tree's items far wider than the pane.
    for (int level = 0; level < 14; ++level)
        deep += QStringLiteral("/level %1 of a folder tree with long names").arg(level);
    ASSERT_TRUE(QDir().mkpath(deep));
    CShellTreeCtrl& tree = m_window->FolderTree();
    // SelectPath finds or makes the item for the deep path, and SelectItem lists it.
    tree.SelectItem(tree.SelectPath(deep));
    WaitForListing();
    ASSERT_EQ(tree.SelectedPath(), deep);

    const QModelIndex item = tree.currentIndex();
    const int textWidth = tree.fontMetrics().horizontalAdvance(item.data().toString());
    // The selected item's start is in sight, and its whole text lies within the scrolled column.
    EXPECT_GE(tree.visualRect(item).left(), 0);
    // The item's start sits within two indentations of the left edge after scrolling.
    EXPECT_LE(tree.visualRect(item).left(), tree.indentation() * 2);
    // The item's rectangle is wide enough for its whole text.
    EXPECT_GE(tree.visualRect(item).width(), textWidth);
    QScrollBar* sideways = tree.horizontalScrollBar();
    EXPECT_GT(sideways->maximum(), 0);
    sideways->setValue(0);
    // Scrolled back to 0, the item starts past the pane's width, so the earlier position came from
    // sideways scrolling.
    EXPECT_GT(tree.visualRect(item).left(), tree.viewport()->width()) << "the item lies past the pane's width";
}

TEST_F(ListCommandsTest, DoubleClickOnAFolderRowListsThatFolder)
{
    MakeFolder(QStringLiteral("sub"));
    // An empty file inside the folder, so the double click lists one known row.
    QFile inner(FilePath(QStringLiteral("sub/inner.txt")));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
    QTest::keyClick(&List(), Qt::Key_F5);
    WaitForListing();
    const int row = RowOf(QStringLiteral("sub"));
    ASSERT_GE(row, 0);

    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, RowCentre(row));
    WaitForListing();
    // The tree follows the double click to the folder, and the list shows its contents.
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), FilePath(QStringLiteral("sub")));
    EXPECT_EQ(OrderedNames(), QStringList {"inner.txt"});
}

// Drops from a file manager: files, a folder and a desktop link, with and without Control.

struct DropCase {
    // Names to drop from the other folder, the modifiers held at the drop, and the row order
    // expected afterwards.
    const char* name;
    QStringList dropped;  // relative to the other folder
    // With Control the drop replaces the rows; without it the dropped items go above them.
    Qt::KeyboardModifiers modifiers;
    QStringList order;
};

// Adds a second temporary folder with two pictures, a folder holding one file, and a desktop link
// that leads to x.jpg.
class DropFixture : public ListCommandsTest {
protected:
    void SetUp() override
    {
        ListCommandsTest::SetUp();
        ASSERT_TRUE(QDir(m_other.path()).mkpath(QStringLiteral("pics")));
        for (const char* name : {"x.jpg", "y.jpg", "pics/p1.txt"}) {
            QFile file(m_other.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QFile link(m_other.filePath(QStringLiteral("x-link.desktop")));
        ASSERT_TRUE(link.open(QIODevice::WriteOnly));
        // A desktop entry of Type=Link whose URL is x.jpg's file URL; dropping it lists the file
        // that it leads to.
        link.write("[Desktop Entry]\nType=Link\nName=x\nURL="
                   + QUrl::fromLocalFile(m_other.filePath(QStringLiteral("x.jpg"))).toEncoded() + "\n");
    }

    // Drops the other folder's items on the list; the drop's listing may still run when this returns.
    void Drop(const QStringList& names, Qt::KeyboardModifiers modifiers)
    {
        // Local file URLs of the named items in the other folder.
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(m_other.filePath(name));
        QMimeData data;
        data.setUrls(urls);
        // A drop reaches only the widget that accepted the drag's entry, as from a file manager.
        QDragEnterEvent enter(RowCentre(0), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(List().viewport(), &enter);
        // Without an accepted entry the drop would not be delivered to the viewport.
        ASSERT_TRUE(enter.isAccepted());
        // The drop at the same point, with the copy action and the case's modifiers.
        QDropEvent drop(QPointF(RowCentre(0)), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(List().viewport(), &drop);
    }

    void WaitForDrop()
    {
        // Waits for the drop's listing to end, then applies what it posted.
        ASSERT_TRUE(WaitUntil([this] { return !m_window->IsListingInProgress(); }));
        ServePostedEvents();
    }

    QTemporaryDir m_other;
};

class DropTest : public DropFixture, public testing::WithParamInterface<DropCase> { };

// Drops the case's items and compares the whole row order.
TEST_P(DropTest, DroppedItemsAreListedAboveTheRows)
{
    const DropCase& c = GetParam();
    Drop(c.dropped, c.modifiers);
    WaitForDrop();

    EXPECT_EQ(OrderedNames(), c.order);
    const int first = RowOf(c.order.front());
    // When the first row is a dropped item, its path must lie in the other folder, where the file
    // is.
    if (!kAll.contains(c.order.front())) {
        EXPECT_TRUE(List().Model().GetItemFullPath(first).startsWith(m_other.path())) << "listed where it lies";
    }
}

// A drop of thousands is listed while the window serves its events: held after its first rows, those are in
// the list and a key posted to the window is taken; at the end every file lies above the rows, the last
// dropped first, and the selection is as it was.
TEST_F(DropFixture, ThousandsOfDroppedFilesAreListedWhileTheWindowAnswers)
{
    // Enough files that the listing runs over many turns of the window's event loop.
    constexpr int kFiles = 2500;
    QStringList names;
    for (int k = 0; k < kFiles; ++k) {
        names << QStringLiteral("f%1.txt").arg(k, 4, 10, QLatin1Char('0'));
        QFile file(m_other.filePath(names.back()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The selection before the drop must survive it.
    SelectNames({"b.txt"});
    std::promise<void> release;
    auto held = std::make_shared<std::atomic<bool>>(false);
    // Called on each listing report; the first Rows report sets held and blocks the listing until
    // release is set. exchange makes only the first report block, and the shared_ptr keeps the
    // flag alive in the stored copy.
    ListingReportSeam() = [held, released = release.get_future().share()](ListingReport::Kind kind) {
        if (kind == ListingReport::Kind::Rows && !held->exchange(true))
            released.wait();
    };
    Drop(names, {});
    // The drop handler has returned while the listing still runs.
    EXPECT_TRUE(m_window->IsListingInProgress()) << "the drop handler returned before the files were listed";
    // Waits for the hold and for rows beyond the fixture's own, so the first dropped rows are
    // already in the list.
    const bool shown = WaitUntil([&] { return *held && List().Model().GetRowCount() > int(kAll.size()); });
    QLineEdit* mask = m_window->Panels().Edit(kEditFilterMask);
    const QString typed = mask->text() + u'x';
    // Posted, so only the window's event loop can deliver it, which it does only while it keeps
    // serving events during the drop.
    QCoreApplication::postEvent(mask, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    const bool answered = WaitUntil([&] { return mask->text() == typed; });
    // Read before the release, while the listing is still held.
    const bool running = m_window->IsListingInProgress();
    // Released before any EXPECT, so the listing cannot stay blocked, and the seam is cleared so
    // later tests list freely.
    release.set_value();
    WaitForDrop();
    ListingReportSeam() = nullptr;
    EXPECT_TRUE(shown) << "the first dropped rows are in the list while the drop runs";
    EXPECT_TRUE(answered);
    EXPECT_TRUE(running);

    // The dropped files in reverse order, the last dropped first, then the fixture's rows.
    QStringList expected;
    for (auto name = names.crbegin(); name != names.crend(); ++name)
        expected << *name;
    expected << kAll;
    EXPECT_EQ(OrderedNames(), expected);
    EXPECT_EQ(SelectedNames(), QStringList {"b.txt"});
    // The counts pane shows the total of 2504 rows with one selected.
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::CountsPane),
              QStringLiteral("%1 个对象 (1 个选择)").arg(kFiles + kAll.size()));
}

// A dropped folder lists the files inside it, not its own row, and the order stays reversed when a
// file, a folder and a file are mixed. A desktop link lists the file it leads to.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    testing::Values(
        DropCase {"TwoFiles", {"x.jpg", "y.jpg"}, {}, {"y.jpg", "x.jpg", "a.txt", "b.txt", "c.txt", "d.txt"}},
        DropCase {"TwoFilesWithControl", {"x.jpg", "y.jpg"}, Qt::ControlModifier, {"y.jpg", "x.jpg"}},
        DropCase {"Folder", {"pics"}, {}, {"p1.txt", "a.txt", "b.txt", "c.txt", "d.txt"}},
        DropCase {"FileFolderFile",
                  {"x.jpg", "pics", "y.jpg"},
                  {},
                  {"y.jpg", "p1.txt", "x.jpg", "a.txt", "b.txt", "c.txt", "d.txt"}},
        // Only a first path that is taken clears the rows.
        DropCase {"ControlWithAMissingFirstPath",
                  {"missing", "x.jpg"},
                  Qt::ControlModifier,
                  {"x.jpg", "a.txt", "b.txt", "c.txt", "d.txt"}},
        DropCase {"DesktopLink", {"x-link.desktop"}, {}, {"x.jpg", "a.txt", "b.txt", "c.txt", "d.txt"}}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(ListCommandsTest, EnterInTheMaskBoxAppliesIt)
{
    QLineEdit* mask = m_window->Panels().Edit(kEditFilterMask);
    mask->setFocus();
    mask->clear();
    // The mask b* is typed and applied with Return, and only b.txt remains.
    QTest::keyClicks(mask, QStringLiteral("b*"));
    QTest::keyClick(mask, Qt::Key_Return);
    WaitForListing();
    EXPECT_EQ(OrderedNames(), QStringList {"b.txt"});
}

// The Display Icons preference value and whether the name column should show an icon.
struct IconCase {
    const char* name;
    int displayIcons;
    bool icon;
};

class RowIconTest : public MainWindowTest, public testing::WithParamInterface<IconCase> { };

TEST_P(RowIconTest, NameColumnShowsTheTypeIconByTheSwitch)
{
    // Written before CreateWindow, so the window starts with the switch already set.
    WritePreference(QStringLiteral("Display Icons"), GetParam().displayIcons);
    CreateFile(QStringLiteral("a.txt"));
    CreateWindow();
    ListFiles();
    const CShellListModel& model = m_window->ListCtrl().Model();
    ASSERT_EQ(model.GetRowCount(), 1);
    // The name column has an icon only with the switch on.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DecorationRole).canConvert<QIcon>(), GetParam().icon);
    // Column 1 has no decoration either way.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::DecorationRole).isValid()) << "only the name column";
}

// Each case is named after its field, giving tests named On and Off.
INSTANTIATE_TEST_SUITE_P(Switch, RowIconTest, testing::Values(IconCase {"On", 1, true}, IconCase {"Off", 0, false}),
                         [](const testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });
