/*
 * Drives the real main window through the list and folder-tree context menus, the keyboard menu
 * keys, the navigation keys, the path box, the command-line hand-over, the picture viewer and the
 * custom column command, then checks the model, the tree, the clipboard and the files on disk.
 * Each test arms a handler for the next popup or modal dialog before the click or key that opens
 * it, so the handler is ready when the menu or dialog comes up. It then serves posted events and
 * waits for the listing before it checks anything. PrivateTrash points the trash at a temporary
 * home for as long as it lives and puts the environment back when it is destroyed.
 * TrashedItemsTest walks every item the tree holds to find paths that no longer exist.
 */
#include "file_contents.h"
#include "list_tree_test_support.h"
#include "modal_driver.h"
#include "wait_until.h"

#include "app/instance/shared_data.h"
#include "engine/text/command_line_arguments.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/viewer/picture_viewer.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/dialogs/table_grid_dialogs.h"
#include "mainwnd/list_command_ids.h"
#include "mainwnd/main_menu.h"
#include "mainwnd/main_status_bar.h"
#include "platform/name_bytes.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The window with an open popup drawn where it stands.
QPixmap GrabWithPopup(QWidget& window, QMenu& menu)
{
    // A popup is a top-level window of its own, so the main window's grab does not contain it. The
    // menu's global position is mapped into the window's coordinates and its own grab is painted
    // there.
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(menu.pos()), menu.grab());
    // Only submenus that are open at the moment are drawn, and only one level deep: a submenu
    // opened from inside a submenu is left out of the picture.
    for (QAction* action : menu.actions()) {
        if (action->menu() && action->menu()->isVisible())
            painter.drawPixmap(window.mapFromGlobal(action->menu()->pos()), action->menu()->grab());
    }
    return picture;
}

// Runs `inside` on the next modal dialog, then closes it.
void OnNextDialog(std::function<void(QDialog&)> inside)
{
    // After `inside` runs, the dialog is rejected only if it is still visible. This ends the modal
    // loop when `inside` did not close the dialog, and it does not reject a dialog that `inside`
    // already accepted.
    ServeNextModal<QDialog>([inside](QDialog& dialog) {
        inside(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
}

// Reads only the direct children the model holds for `item`, in row order. The tests call
// FillItemOnExpand first wherever the folder's children must actually have been read.
QStringList ChildPaths(CShellTreeCtrl& tree, const QModelIndex& item)
{
    QStringList paths;
    for (int row = 0; row < tree.model()->rowCount(item); ++row)
        paths << tree.GetItemPath(tree.model()->index(row, 0, item));
    return paths;
}

}  // namespace

using ListMenuTest = ListCommandsTest;

// c.txt is already selected, so the right click must leave the two-row selection as it is. The
// popup handler records the texts and a screenshot, and returns false so that no item is chosen.
TEST_F(ListMenuTest, RightClickOnASelectedRowKeepsTheSelectionAndShowsTheProgramsItemsFirst)
{
    SelectNames({"a.txt", "c.txt"});
    QStringList texts;
    OnNextPopup([&](QMenu& menu) {
        texts = MenuTexts(menu);
        SaveMainWindowScreenshot(GrabWithPopup(*m_window, menu), QStringLiteral("list_context_menu"));
        return false;
    });
    QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(RowOf("c.txt")));

    // The selection is checked after the menu has closed, so any change made by the click itself
    // would show here.
    EXPECT_EQ(SelectedNames(), (QStringList {"a.txt", "c.txt"}));
    const QStringList own {"剪贴板复制",
                           "  路径名(&P)",
                           "  路径名+扩展名(&E)",
                           "  文件名(&N)",
                           "  文件名 + Ext(&X).",
                           "  新文件名(&N)",
                           "  新建文件名 + Ext.",
                           "  文件名+新文件名(&W)",
                           "  文件名+新文件名+扩展名(&A)",
                           "  全部(&B)\tCtrl+C",
                           "打开包含文件夹",
                           "显示文件属性列表",
                           "显示 EXIF 信息 (.JPG 文件)",
                           "-"};
    // The strict greater-than requires at least one entry after the program's own block, which
    // ends with its separator. The prefix is then compared text for text in order, so an item that
    // is added, dropped or moved within the block fails the check.
    ASSERT_GT(texts.size(), own.size()) << "the desktop's items follow the program's";
    EXPECT_EQ(texts.mid(0, own.size()), own);
}

// Right-clicking a row outside the current selection replaces the selection with that row alone,
// unlike the click on an already selected row in the test above.
TEST_F(ListMenuTest, RightClickOnAnotherRowSelectsItAlone)
{
    SelectNames({"a.txt"});
    OnNextPopup([](QMenu&) { return false; });
    QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(RowOf("d.txt")));
    EXPECT_EQ(SelectedNames(), QStringList {"d.txt"});
}

// The test replaces every "<dir>" in `clipboard` with the files folder before comparing it with
// the clipboard text.
struct ListMenuCase {
    const char* name;
    QString item;
    QString clipboard;  // relative to the files folder when it starts with "/"
};

class ListMenuCopyTest : public ListCommandsTest, public testing::WithParamInterface<ListMenuCase> { };

TEST_P(ListMenuCopyTest, CopyItemPutsTheSelectedRowsOnTheClipboard)
{
    SelectNames({"b.txt", "d.txt"});
    // GetParam is a static member of the gtest parameter interface, so the capture-less lambda can
    // call it from inside the menu callback.
    OnNextPopup([](QMenu& menu) { return ChooseMenuItem(menu, GetParam().item); });
    QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(RowOf("b.txt")));
    // For example, with the files folder at F, the FullPath case expects "F/b.txt\nF/d.txt": one
    // line per selected row, in row order, and no trailing newline.
    QString expected = GetParam().clipboard;
    expected.replace(QStringLiteral("<dir>"), m_files.path());
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

// gtest builds each test name from `name`, so the names must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Items, ListMenuCopyTest,
                         testing::Values(ListMenuCase {"FullPath", "路径名+扩展名(&E)", "<dir>/b.txt\n<dir>/d.txt"},
                                         ListMenuCase {"PathWithoutExtension", "路径名(&P)", "<dir>/b\n<dir>/d"},
                                         ListMenuCase {"Name", "文件名 + Ext(&X).", "b.txt\nd.txt"},
                                         ListMenuCase {"NameAndNewName", "文件名+新文件名+扩展名(&A)",
                                                       "b.txt\tb.txt\nd.txt\td.txt"}),
                         [](const testing::TestParamInfo<ListMenuCase>& info) { return std::string(info.param.name); });

// A private trash: HOME beside the listed files puts the trash under XDG_DATA_HOME whatever the mounts.
class PrivateTrash {
public:
    // m_home is a member, so the temporary directory exists before this body runs. The original
    // values are saved before either variable is overwritten.
    PrivateTrash()
    {
        // qgetenv gives a null array for a variable that is unset, which lets the destructor unset
        // it again instead of setting it to an empty value.
        for (const char* name : {"HOME", "XDG_DATA_HOME"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // The data folder is created before XDG_DATA_HOME points at it, so the trash code finds an
        // existing directory.
        QDir(m_home.path()).mkpath(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    }
    ~PrivateTrash()
    {
        // The destructor body runs before the members are destroyed, so the environment is
        // restored first and the temporary home is removed afterwards.
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    // Copying is deleted because each copy's destructor would restore the environment again, and a
    // copy could outlive the temporary home.
    PrivateTrash(const PrivateTrash&) = delete;
    PrivateTrash& operator=(const PrivateTrash&) = delete;

    // The trash folder is returned as bytes so that tests can join non-UTF-8 names onto it and
    // pass the result to POSIX calls.
    QByteArray Folder() const { return NameBytes(m_home.filePath(QStringLiteral("data/Trash"))); }

    // Lists only plain files directly under Trash/files, sorted by name, so a folder moved to the
    // trash is not counted here.
    QStringList Names() const
    {
        QStringList names = QDir(m_home.filePath(QStringLiteral("data/Trash/files"))).entryList(QDir::Files);
        names.sort();
        return names;
    }

private:
    QTemporaryDir m_home;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// With subfolders listed, the selected rows come from two folders; b.txt beside a.txt shares its
// name with the selected sub/b.txt and must stay.
TEST_F(ListMenuTest, TrashTakesExactlyTheSelectedRowsOfEveryFolder)
{
    // Declared first, so it is destroyed last of the test's locals and the trash stays redirected
    // for the whole body.
    PrivateTrash trash;
    MakeFolder(QStringLiteral("sub"));
    CreateFile(QStringLiteral("sub/b.txt"));
    m_window->Panels().Check(kCheckFilterSubfolders)->setChecked(true);
    ListFiles();
    const CShellListModel& model = List().Model();
    // Rows are found by full path, because with subfolders listed the bare name b.txt matches two
    // rows. It returns -1 when no row has that path.
    const auto rowOfPath = [&model](const QString& path) {
        for (int row = 0; row < model.GetRowCount(); ++row) {
            if (model.GetItemFullPath(row) == path)
                return row;
        }
        return -1;
    };
    const int top = rowOfPath(FilePath(QStringLiteral("a.txt")));
    const int nested = rowOfPath(FilePath(QStringLiteral("sub/b.txt")));
    ASSERT_GE(top, 0);
    ASSERT_GE(nested, 0);
    // The selection is cleared and then built from exactly the two rows, one from the top folder
    // and one from sub.
    List().Model().SelectAllRows(false);
    List().Model().SelectRow(top);
    List().Model().SelectRow(nested);
    // The nested row is scrolled into view so that the right click at its centre lands inside the
    // viewport.
    List().scrollTo(model.index(nested, 0));
    const int rowCount = model.GetRowCount();

    OnNextPopup([](QMenu& menu) { return ChooseMenuItem(menu, QStringLiteral("移到回收站(&D)")); });
    QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(nested));

    // The top-level b.txt has the same name as the trashed sub/b.txt and must still exist
    // afterwards, which shows the command acted on paths and not on names.
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("sub/b.txt"))));
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("b.txt"))));
    EXPECT_TRUE(QFileInfo::exists(FilePath(QStringLiteral("c.txt"))));
    EXPECT_EQ(trash.Names(), (QStringList {"a.txt", "b.txt"}));
    // The list drops exactly the trashed rows: the decoy and the other rows stay listed.
    EXPECT_EQ(rowOfPath(FilePath(QStringLiteral("a.txt"))), -1);
    EXPECT_EQ(rowOfPath(FilePath(QStringLiteral("sub/b.txt"))), -1);
    EXPECT_GE(rowOfPath(FilePath(QStringLiteral("b.txt"))), 0);
    EXPECT_GE(rowOfPath(FilePath(QStringLiteral("c.txt"))), 0);
    // Exactly two rows are gone and nothing is left selected, so no stale selection points at rows
    // that were removed.
    EXPECT_EQ(model.GetRowCount(), rowCount - 2);
    EXPECT_EQ(model.GetSelectedCount(), 0);
}

// A row whose folder and name are not UTF-8 and hold what a trash record would quote: the trash takes
// exactly that item and records its path byte for byte.
TEST_F(ListMenuTest, TrashTakesARowWhoseNameIsNotText)
{
    // The folder name holds the bytes e9 and ff, which are not valid UTF-8. The file name holds a
    // literal "%41", a bar, double quotes and a newline.
    PrivateTrash trash;
    const QByteArray folder = NameBytes(m_files.path()) + "/caf\xe9 \xff";
    const QByteArray name = "n\xe9 %41 | \"q\"\n.txt";
    const QByteArray path = folder + '/' + name;
    // The folder and the file are made with POSIX calls on the raw bytes, so the names on disk are
    // exactly these bytes.
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ::close(::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    CShellTreeCtrl& tree = m_window->FolderTree();
    // NameText turns the bytes into the tree's path text, and the assertion checks that the tree
    // selected exactly that folder.
    tree.SelectItem(tree.SelectPath(NameText(folder)));
    ASSERT_EQ(tree.SelectedPath(), NameText(folder));
    WaitForListing();
    // The listing shows the single file, so the right click on row 0 acts on it.
    ASSERT_EQ(OrderedNames(), QStringList {NameText(name)});

    OnNextPopup([](QMenu& menu) { return ChooseMenuItem(menu, QStringLiteral("移到回收站(&D)")); });
    QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(0));

    // lstat does not follow links, so these checks test the directory entries themselves: gone
    // from the folder, present under Trash/files with the same bytes.
    struct stat info { };
    EXPECT_NE(::lstat(path.constData(), &info), 0);
    EXPECT_EQ(::lstat((trash.Folder() + "/files/" + name).constData(), &info), 0);
    // The record is named after the item with ".trashinfo" appended and lives under info beside
    // files.
    const QByteArray recorded = ReadFileBytes(NameText(trash.Folder() + "/info/" + name + ".trashinfo"));
    // toPercentEncoding("/") leaves the slashes as they are and escapes the other reserved bytes.
    // For example "%41" becomes "%2541", a space "%20", the byte e9 "%E9" and the newline "%0A",
    // so the whole Path line must match byte for byte. On failure the record is printed.
    EXPECT_TRUE(recorded.startsWith("[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate="))
        << recorded.constData();
}

// After a move to the trash from either menu, nothing on screen names a path that is gone: not the
// rows listed from inside a trashed folder, not the tree's items, not the listed folder.
struct TrashCase {
    // The name of the gtest case, which must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Each entry is compared with the path made relative to the files folder, for example
    // "other/x.txt".
    QStringList trashed;  // relative to the files folder
    bool fromTree;  // the listed folder, through the tree's menu; else the rows, through the list's
};

class TrashedItemsTest : public ListCommandsTest, public testing::WithParamInterface<TrashCase> {
protected:
    // Works on the path's bytes with lstat, so names that are not UTF-8 are checked as they are
    // and a dangling link still counts as existing.
    bool Exists(const QString& path)
    {
        struct stat info { };
        return ::lstat(NameBytes(path).constData(), &info) == 0;
    }
    // Depth-first walk with an explicit stack, starting from the invisible root. It visits every
    // item the model currently holds and collects each non-empty path that no longer exists. Items
    // the tree has not filled are not read.
    QStringList GoneTreePaths(CShellTreeCtrl& tree)
    {
        QStringList gone;
        std::vector<QModelIndex> pending {QModelIndex()};
        while (!pending.empty()) {
            const QModelIndex item = pending.back();
            pending.pop_back();
            for (int row = 0; row < tree.model()->rowCount(item); ++row) {
                const QModelIndex child = tree.model()->index(row, 0, item);
                const QString path = tree.GetItemPath(child);
                if (!path.isEmpty() && !Exists(path))
                    gone << path;
                pending.push_back(child);
            }
        }
        return gone;
    }
};

TEST_P(TrashedItemsTest, NoRowOrTreeItemNamesAGonePath)
{
    const TrashCase& c = GetParam();
    PrivateTrash trash;
    MakeFolder(QStringLiteral("inner"));
    CreateFile(QStringLiteral("inner/child.txt"));
    MakeFolder(QStringLiteral("other"));
    CreateFile(QStringLiteral("other/x.txt"));
    // With both filters on, the list shows folder rows and the files inside subfolders, so
    // inner/child.txt is listed beside inner itself.
    m_window->Panels().Check(kCheckFilterFolders)->setChecked(true);
    m_window->Panels().Check(kCheckFilterSubfolders)->setChecked(true);
    CShellTreeCtrl& tree = m_window->FolderTree();
    // Expanding inner first puts its item in the tree, so the walk at the end would catch it if it
    // stayed after inner is trashed.
    ASSERT_TRUE(tree.ExpandToPath(FilePath(QStringLiteral("inner"))).isValid());
    // In the tree case the trashed folder itself is the one selected and listed; otherwise the
    // files folder is listed.
    tree.SelectItem(tree.ExpandToPath(c.fromTree ? FilePath(c.trashed.front()) : m_files.path()));
    m_window->RefreshFileList();
    WaitForListing();
    const CShellListModel& model = List().Model();

    OnNextPopup([](QMenu& menu) { return ChooseMenuItem(menu, QStringLiteral("移到回收站(&D)")); });
    if (c.fromTree) {
        const QModelIndex item = tree.GetSelectedItem();
        tree.scrollTo(item);
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualRect(item).center());
    } else {
        List().Model().SelectAllRows(false);
        // `clicked` ends as the last matching row. Right-clicking a selected row keeps the
        // selection, so the command acts on every selected row.
        int clicked = -1;
        for (int row = 0; row < model.GetRowCount(); ++row) {
            if (c.trashed.contains(QDir(m_files.path()).relativeFilePath(model.GetItemFullPath(row)))) {
                List().Model().SelectRow(row);
                clicked = row;
            }
        }
        // Checks that each trashed path matched exactly one row before the menu is opened.
        ASSERT_EQ(model.GetSelectedCount(), c.trashed.size());
        List().scrollTo(model.index(clicked, 0));
        QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(clicked));
    }
    // Posted events are served before the wait, so that any listing started by the trash command
    // is running when WaitForListing checks.
    ServePostedEvents();
    WaitForListing();

    for (const QString& name : c.trashed)
        EXPECT_FALSE(Exists(FilePath(name))) << name.toStdString();
    QStringList goneRows;
    for (int row = 0; row < model.GetRowCount(); ++row) {
        if (!Exists(model.GetItemFullPath(row)))
            goneRows << model.GetItemFullPath(row);
    }
    // Every listed row must still exist on disk, including the children of a trashed folder that
    // the list showed from inside it.
    EXPECT_EQ(goneRows, QStringList());
    EXPECT_GE(RowOf(QStringLiteral("c.txt")), 0) << "the rows of items that stay, stay listed";
    EXPECT_EQ(GoneTreePaths(tree), QStringList());
    // In the tree case the trashed folder was the selected one, so the selection must have moved
    // back to the files folder; in the other cases it never left it.
    EXPECT_EQ(tree.SelectedPath(), m_files.path());
}

INSTANTIATE_TEST_SUITE_P(Items, TrashedItemsTest,
                         testing::Values(TrashCase {"FileRow", {"a.txt"}, false},
                                         TrashCase {"FolderRowWithItsChildrenListed", {"inner"}, false},
                                         TrashCase {"ListedFolderFromTheTree", {"inner"}, true},
                                         TrashCase {"RowsFromTwoFolders", {"inner", "other/x.txt"}, false}),
                         [](const testing::TestParamInfo<TrashCase>& info) { return std::string(info.param.name); });

// The dialog handler is armed before the menu item is chosen, because choosing the item opens the
// dialog while the click is still being handled.
TEST_F(ListMenuTest, PropertyListItemShowsTheFirstSelectedFilesProperties)
{
    SelectNames({"b.txt"});
    // Stays -1 if the dialog has no QTableView, which then fails the row check.
    int gridRows = -1;
    bool propertiesDialog = false;
    OnNextDialog([&](QDialog& dialog) {
        // qobject_cast gives null for any other dialog class, so this also fails if a different
        // dialog opened.
        propertiesDialog = qobject_cast<CPropertiesDlg*>(&dialog) != nullptr;
        if (auto* grid = dialog.findChild<QTableView*>())
            gridRows = grid->model()->rowCount();
    });
    OnNextPopup([](QMenu& menu) { return ChooseMenuItem(menu, QStringLiteral("显示文件属性列表")); });
    QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(RowOf("b.txt")));
    EXPECT_TRUE(propertiesDialog);
    EXPECT_GT(gridRows, 0);
}

TEST_F(ListMenuTest, ExifItemOpensTheExifGrid)
{
    SelectNames({"b.txt"});
    bool exifDialog = false;
    OnNextDialog([&](QDialog& dialog) { exifDialog = qobject_cast<CShowExifDlg*>(&dialog) != nullptr; });
    OnNextPopup([](QMenu& menu) { return ChooseMenuItem(menu, QStringLiteral("显示 EXIF 信息 (.JPG 文件)")); });
    QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(RowOf("b.txt")));
    EXPECT_TRUE(exifDialog);
}

// The folder tree's menu: it shows on the clicked item without listing it.

struct TreeMenuCase {
    const char* name;
    QString item;
    bool toClipboard;
};

class TreeMenuTest : public ListCommandsTest, public testing::WithParamInterface<TreeMenuCase> { };

// The parent of the files folder is right-clicked in the tree. The menu acts on it, while the
// selected folder, the idle state of the listing and the listed rows stay as they were.
TEST_P(TreeMenuTest, ItemActsOnTheClickedFolderAndKeepsTheListedOne)
{
    CShellTreeCtrl& tree = m_window->FolderTree();
    const QString parent = QFileInfo(m_files.path()).absolutePath();
    const QModelIndex item = tree.ExpandToPath(parent);
    ASSERT_TRUE(item.isValid());
    tree.scrollTo(item);
    QStringList texts;
    OnNextPopup([&](QMenu& menu) {
        texts = MenuTexts(menu);
        SaveMainWindowScreenshot(GrabWithPopup(*m_window, menu), QStringLiteral("tree_context_menu"));
        return ChooseMenuItem(menu, GetParam().item);
    });
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualRect(item).center());
    // Posted events are served so that anything the chosen item queued has run before the checks.
    ServePostedEvents();

    const QStringList own {"剪贴板复制", "  路径名(&P)", "  路径名，并粘贴到当前位置 (13)(&A)", "-"};
    ASSERT_GT(texts.size(), own.size());
    EXPECT_EQ(texts.mid(0, own.size()), own);
    // ContextPath reports the folder that was clicked, which differs from the folder still
    // selected and listed.
    EXPECT_EQ(m_window->ContextPath(), parent);
    if (GetParam().toClipboard)
        EXPECT_EQ(QApplication::clipboard()->text(), parent);
    else
        EXPECT_EQ(QDir::cleanPath(m_window->Panels().Edit(kEditNewLocation)->text()), parent);
    EXPECT_EQ(tree.SelectedPath(), m_files.path());
    EXPECT_FALSE(m_window->IsListingBusy());
    EXPECT_EQ(OrderedNames(), kAll);
}

INSTANTIATE_TEST_SUITE_P(Items, TreeMenuTest,
                         testing::Values(TreeMenuCase {"CopyPath", "路径名(&P)", true},
                                         TreeMenuCase {"PathIntoNewLocation", "路径名，并粘贴到当前位置 (13)(&A)",
                                                       false}),
                         [](const testing::TestParamInfo<TreeMenuCase>& info) { return std::string(info.param.name); });

// The keyboard opens the same menus at the focused row or the current folder.
struct MenuKeyCase {
    const char* name;
    bool tree;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class MenuKeyTest : public ListCommandsTest, public testing::WithParamInterface<MenuKeyCase> { };

// a.txt is selected while c.txt is made the current row, so the checks show that the key menu
// follows the focused row and not the old selection.
TEST_P(MenuKeyTest, KeyOpensTheContextMenuAtTheFocusedItem)
{
    const MenuKeyCase& c = GetParam();
    CShellTreeCtrl& tree = m_window->FolderTree();
    SelectNames({"a.txt"});
    List().setCurrentIndex(List().Model().index(RowOf("c.txt"), 0));
    // The key goes to the tree itself or to the list widget, whichever the case names.
    QWidget* view = c.tree ? static_cast<QWidget*>(&tree) : &List();
    QStringList texts;
    QPoint at;
    QRect place;
    OnNextPopup([&](QMenu& menu) {
        texts = MenuTexts(menu);
        // menu.pos() is in global coordinates, so the item's rectangle is mapped to global
        // coordinates as well.
        at = menu.pos();
        // Where the item is as the menu opens: folders that the tree fills on helper threads may move it meanwhile.
        const QRect focused = c.tree ? tree.visualRect(tree.currentIndex()) : List().visualRect(List().currentIndex());
        place = QRect(c.tree ? tree.viewport()->mapToGlobal(focused.topLeft())
                             : List().viewport()->mapToGlobal(focused.topLeft()),
                      focused.size());
        return false;
    });
    QTest::keyClick(view, c.key, c.modifiers);
    ServePostedEvents();

    ASSERT_FALSE(texts.isEmpty()) << "no menu opened";
    EXPECT_EQ(texts.front(), QStringLiteral("剪贴板复制"));
    // QRect::bottom() is top + height - 1, so bottom + 1 also allows a menu placed on the first
    // pixel below the item. For example a rectangle with top 100 and height 20 gives bottom 119
    // and accepts y from 100 to 120.
    EXPECT_TRUE(at.y() >= place.top() && at.y() <= place.bottom() + 1) << at.y() << " outside " << place.top();
    // For the list, the menu key has made the focused row the whole selection.
    if (!c.tree)
        EXPECT_EQ(SelectedNames(), QStringList {"c.txt"}) << "the focused row is what the menu acts on";
    else
        EXPECT_EQ(m_window->ContextPath(), m_files.path());
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         testing::Values(MenuKeyCase {"ListMenuKey", false, Qt::Key_Menu, {}},
                                         MenuKeyCase {"ListShiftF10", false, Qt::Key_F10, Qt::ShiftModifier},
                                         MenuKeyCase {"TreeMenuKey", true, Qt::Key_Menu, {}},
                                         MenuKeyCase {"TreeShiftF10", true, Qt::Key_F10, Qt::ShiftModifier}),
                         [](const testing::TestParamInfo<MenuKeyCase>& info) { return std::string(info.param.name); });

// Navigation: keys of the tree and the list, the path box and the hand-over of a second start.

using NavigationTest = ListCommandsTest;

// The status message is checked before the wait, so it is shown as the key is handled. After the
// listing, the files folder itself appears as a row of its parent.
TEST_F(NavigationTest, CtrlUListsTheParentFolder)
{
    const QString parent = QFileInfo(m_files.path()).absolutePath();
    QTest::keyClick(&List(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane),
              QStringLiteral("Moved up to parent folder: ") + parent);
    WaitForListing();
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), parent);
    EXPECT_GE(RowOf(QFileInfo(m_files.path()).fileName()), 0);
}

// The first check fills the selected item, so the tree has read its children before "new" is made
// outside the program.
TEST_F(NavigationTest, RefreshesReadFoldersMadeOrRemovedOutside)
{
    CShellTreeCtrl& tree = m_window->FolderTree();
    MakeFolder(QStringLiteral("old"));
    const QModelIndex item = tree.GetSelectedItem();
    tree.FillItemOnExpand(item);
    ASSERT_EQ(ChildPaths(tree, item), QStringList {FilePath(QStringLiteral("old"))});

    MakeFolder(QStringLiteral("new"));
    // F5 must re-read the folders the tree has already filled: both children are expected, in name
    // order.
    QTest::keyClick(&List(), Qt::Key_F5);
    WaitForListing();
    EXPECT_EQ(ChildPaths(tree, tree.GetSelectedItem()),
              (QStringList {FilePath(QStringLiteral("new")), FilePath(QStringLiteral("old"))}));

    ASSERT_TRUE(QDir(FilePath(QStringLiteral("old"))).removeRecursively());
    // After old is removed outside the program, Ctrl+F5 must keep the files folder selected. The
    // refill then shows only new.
    QTest::keyClick(&List(), Qt::Key_F5, Qt::ControlModifier);
    WaitForListing();
    EXPECT_EQ(tree.SelectedPath(), m_files.path());
    const QModelIndex selected = tree.GetSelectedItem();
    tree.FillItemOnExpand(selected);
    EXPECT_EQ(ChildPaths(tree, selected), QStringList {FilePath(QStringLiteral("new"))});
}

// The person's expansion goes through a helper thread; its folders come back to the window's tree.
TEST_F(NavigationTest, ClickOnAFoldersArrowShowsItsFoldersReadOnAHelperThread)
{
    CShellTreeCtrl& tree = m_window->FolderTree();
    MakeFolder(QStringLiteral("inner"));
    // The Ctrl+F5 refresh and the collapsed check make sure the item is still closed and its
    // children unread before the click.
    QTest::keyClick(&List(), Qt::Key_F5, Qt::ControlModifier);
    WaitForListing();
    const QModelIndex item = tree.GetSelectedItem();
    ASSERT_EQ(tree.GetItemPath(item), m_files.path());
    ASSERT_FALSE(tree.isExpanded(item));
    tree.scrollTo(item);
    const QRect row = tree.visualRect(item);

    // Half an indentation to the left of the item's rectangle falls on the branch arrow, so the
    // click expands the item instead of selecting it.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - tree.indentation() / 2, row.center().y()));
    // The folders are read on a helper thread, so the test waits until no fill is pending before
    // checking the item.
    ASSERT_TRUE(WaitUntil([&] { return !tree.IsFillPending(); }));
    EXPECT_TRUE(tree.isExpanded(item));
    EXPECT_EQ(ChildPaths(tree, item), QStringList {FilePath(QStringLiteral("inner"))});
}

struct TypedPathCase {
    const char* name;
    QString typed;  // "<dir>" stands for the files folder
    bool exists;
};

class TypedPathTest : public ListCommandsTest, public testing::WithParamInterface<TypedPathCase> { };

TEST_P(TypedPathTest, EnterInThePathBoxListsExactlyTheTypedFolder)
{
    MakeFolder(QStringLiteral("sub"));
    QFile inner(FilePath(QStringLiteral("sub/inner.txt")));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
    // The line edit is looked up inside the control registered as the path box.
    auto* pathBox = m_window->findChild<QWidget*>(ControlName(kControlPathBox))->findChild<QLineEdit*>();
    ASSERT_NE(pathBox, nullptr);
    QString typed = GetParam().typed;
    typed.replace(QStringLiteral("<dir>"), m_files.path());
    pathBox->setFocus();
    pathBox->setText(typed);
    // A missing folder raises a message box, so the answer is armed before Return is pressed.
    if (!GetParam().exists)
        AnswerNextMessageBox(0);
    QTest::keyClick(pathBox, Qt::Key_Return);
    WaitForListing();

    if (GetParam().exists) {
        EXPECT_EQ(m_window->FolderTree().SelectedPath(), typed);
        EXPECT_EQ(OrderedNames(), QStringList {"inner.txt"});
    } else {
        // For a missing path the tree and the list must stay on the files folder, with a.txt still
        // the first row.
        EXPECT_EQ(m_window->FolderTree().SelectedPath(), m_files.path()) << "nothing else is listed instead";
        EXPECT_EQ(RowOf(QStringLiteral("a.txt")), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, TypedPathTest,
                         testing::Values(TypedPathCase {"Existing", "<dir>/sub", true},
                                         TypedPathCase {"Missing", "<dir>/sub/missing", false}),
                         [](const testing::TestParamInfo<TypedPathCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NavigationTest, CtrlJJumpsToTheTypedFolder)
{
    MakeFolder(QStringLiteral("sub"));
    // The dialog's first line edit receives the path and the dialog is accepted, as if the person
    // had typed it and confirmed.
    OnNextDialog([this](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(FilePath(QStringLiteral("sub")));
        dialog.accept();
    });
    QTest::keyClick(&List(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane),
              QStringLiteral("Jumped to ") + FilePath(QStringLiteral("sub")));
    WaitForListing();
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), FilePath(QStringLiteral("sub")));

    // Back to the main window once the dialog closed, as the window manager would.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    OnNextDialog([](QDialog& dialog) { dialog.reject(); });
    QTest::keyClick(&m_window->FolderTree(), Qt::Key_J, Qt::ControlModifier);
    // Rejecting the dialog leaves a cancellation message in the status bar instead of a jump.
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("跳转到路径被取消"));
}

TEST_F(NavigationTest, HandOverOfAFolderMadeAfterStartListsExactlyThatFolder)
{
    QTemporaryDir later;
    QFile file(later.filePath(QStringLiteral("later.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder is created after the window has started, so the hand-over must list a folder the
    // tree has not seen yet.
    ASSERT_TRUE(TheSharedData().SetCommandLine(QStringLiteral("/here:") + later.path()));

    m_window->OnCommandLineHandedOver();
    // Waiting on the listed names first, then on the listing, makes sure the later checks see the
    // finished listing of that folder.
    ASSERT_TRUE(WaitUntil([&] { return OrderedNames() == QStringList {"later.txt"}; }));
    WaitForListing();
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), later.path());
    EXPECT_EQ(List().Model().GetFolderPath(), later.path());
}

// The folder of a missing item is listed, as for any item; a box, should one come, is answered.
TEST_F(NavigationTest, HandOverOfAMissingItemListsItsFolderAndNothingElse)
{
    // The named item does not exist. The message box answer is armed in case one comes, and posted
    // events are served before the wait.
    ASSERT_TRUE(TheSharedData().SetCommandLine(QStringLiteral("/here:") + FilePath(QStringLiteral("gone"))));
    AnswerNextMessageBox(0);
    m_window->OnCommandLineHandedOver();
    ServePostedEvents();
    WaitForListing();
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), m_files.path());
    // The files folder must be listed in full; kAll is the fixture's full list of names.
    EXPECT_EQ(OrderedNames(), kAll);
}

// Names that the hand-over list once split or stripped, in folders of such names or of bytes that are
// not UTF-8: the folder alone lists itself, files are selected in their folder.
TEST_F(NavigationTest, HandOverKeepsQuotesAndBarsOfEveryPath)
{
    // The folder names hold double quotes, a bar, a newline, and the bytes e9 and ff, which are
    // not UTF-8. Every folder holds the same three file names.
    const QByteArray root = NameBytes(m_files.path()) + '/';
    const QList<QByteArray> folders = {"my \"best\" photos", "caf\xe9 \xff", "a \"b\" | c\nd"};
    const QList<QByteArray> names = {"dq\"double.jpg", "pipe|name.jpg", "plain.jpg"};
    for (const QByteArray& folder : folders) {
        ASSERT_EQ(::mkdir((root + folder).constData(), 0755), 0);
        for (const QByteArray& name : names)
            ::close(::open((root + folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    for (const QByteArray& folder : folders) {
        const QString path = NameText(root + folder);
        // First the folder alone is handed over, which must list that folder.
        ASSERT_TRUE(TheSharedData().SetCommandLine(QStringLiteral("/here:") + JoinHerePaths({path})));
        m_window->OnCommandLineHandedOver();
        // The folders hold the same names: the listing is told apart by its folder.
        EXPECT_TRUE(WaitUntil([&] {
            return List().Model().GetFolderPath() == path && !m_window->IsListingBusy()
                   && OrderedNames() == QStringList {"dq\"double.jpg", "pipe|name.jpg", "plain.jpg"};
        })) << List().Model().GetFolderPath().toStdString()
            << ": " << OrderedNames().join(u',').toStdString();

        // Then two of its files are handed over; they must end up as exactly the selected rows of
        // that folder.
        const QStringList files = {path + QStringLiteral("/dq\"double.jpg"), path + QStringLiteral("/pipe|name.jpg")};
        ASSERT_TRUE(TheSharedData().SetCommandLine(QStringLiteral("/here:") + JoinHerePaths(files)));
        m_window->OnCommandLineHandedOver();
        EXPECT_TRUE(WaitUntil([&] {
            return SelectedNames() == QStringList {"dq\"double.jpg", "pipe|name.jpg"};
        })) << SelectedNames().join(u',').toStdString();
        WaitForListing();
    }
    // Files are unlinked before their folder, because rmdir removes only an empty folder.
    for (const QByteArray& folder : folders) {
        for (const QByteArray& name : names)
            ::unlink((root + folder + '/' + name).constData());
        ::rmdir((root + folder).constData());
    }
}

// The picture viewer shows the one selected file and follows the selection.

TEST_F(ListCommandsTest, PictureViewerFollowsTheSelection)
{
    // A real JPG is written so that the viewer has something it can load. F5 lists it.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(FilePath(QStringLiteral("photo.jpg")), "JPG"));
    QTest::keyClick(&List(), Qt::Key_F5);
    WaitForListing();
    CPictureViewer& viewer = *m_window->PictureViewer();

    // Ctrl+W turns the viewer on; the click then selects the photo as the one selected file.
    QTest::keyClick(&List(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(viewer.IsActive());
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowCentre(RowOf(QStringLiteral("photo.jpg"))));
    // Read on a thread of its own: the window goes on meanwhile.
    ASSERT_TRUE(WaitUntil([&viewer] { return !viewer.IsReading(); }));
    EXPECT_TRUE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), FilePath(QStringLiteral("photo.jpg")));

    // The viewer is placed to the right of the main window with an 8-pixel gap. The height is the
    // taller of the two windows, and the white fill shows where neither window covers.
    QPixmap both(m_window->width() + viewer.width() + 8, std::max(m_window->height(), viewer.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, m_window->grab());
    painter.drawPixmap(m_window->width() + 8, 0, viewer.grab());
    // Painting is ended before the pixmap is saved.
    painter.end();
    SaveMainWindowScreenshot(both, QStringLiteral("picture_viewer_beside_list"));

    // With every row selected there is no single file left to show, so the viewer unloads and
    // shows its no-picture title.
    QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(viewer.IsLoaded());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("无图片!"));

    // The viewer came up on top while its picture was read: the person goes back to the main window.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // The second Ctrl+W is sent only once the main window is active again, and it turns the viewer
    // off and hides it.
    QTest::keyClick(&List(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(viewer.IsActive());
    EXPECT_FALSE(viewer.isVisible());
}

// The dialog text is padded with spaces and the stored template is expected without them, so
// surrounding spaces must be trimmed.
TEST_F(ListCommandsTest, CustomColumnContentTurnsExtractionOnAndShowsTheColumn)
{
    OnNextDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("  <Name>  "));
        dialog.accept();
    });
    QAction* item = m_window->MainMenu().Action(kCommandCustomColumn);
    ASSERT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    // Triggering the checkable action opens the dialog armed above. Accepting it turns on both
    // kinds of extraction and shows column 14.
    item->trigger();
    WaitForListing();
    EXPECT_EQ(List().Model().GetCustomTemplate(), QStringLiteral("<Name>"));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(m_window->Preferences().extractExifData);
    EXPECT_TRUE(m_window->Preferences().extractWindowsFileProperties);
    EXPECT_TRUE(List().IsColumnShown(14));

    // An empty template hides column 14 at once. The action's check mark is checked only after
    // UpdateCommandStates has run.
    m_window->SetCustomColumnContent(QString());
    EXPECT_FALSE(List().IsColumnShown(14));
    m_window->UpdateCommandStates();
    EXPECT_FALSE(item->isChecked());
    // Clearing the template leaves the extraction preference as it was.
    EXPECT_TRUE(m_window->Preferences().extractExifData) << "clearing leaves extraction on";
}
