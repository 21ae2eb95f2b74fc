/*
 * Drives the folder tree control over a temporary folder tree: the root entries, expanding to a
 * path, selecting, finding by item list, fills on helper threads, refreshing, right clicks, the
 * network node and the desktop root. Children that a hand expansion asks for are read on helper
 * threads and arrive as events, so those tests spin the event loop through WaitForFills, while
 * ExpandToPath and SelectPath return their item straight away. Each test starts from the fixture's
 * layout and a freshly built root.
 */
#include "filelist/tree/shell_tree_ctrl.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ShellTreeCtrlTest : public testing::Test {
protected:
    // Makes music/albums/2024 and photos/2023 holding one file, then builds the root with hidden
    // folders included.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Path("music/albums/2024")));
        ASSERT_TRUE(QDir().mkpath(Path("photos/2023")));
        QFile file(Path("photos/2023/beach.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A fixed size gives the rows on-screen rects for the click and screenshot tests.
        m_tree.resize(320, 420);
        m_tree.BuildRoot(false, kTreeIncludeHidden);
    }

    QString Path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Fills run on helper threads; their results arrive as events. The limit only guards a hang.
    bool WaitForFills()
    {
        // Each pass handles events for up to 50 ms; the result tells whether the fills ended
        // rather than the limit running out.
        const QDeadlineTimer limit(60000);
        while (m_tree.IsFillPending() && !limit.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return !m_tree.IsFillPending();
    }

    QTemporaryDir m_dir;
    CShellTreeCtrl m_tree;
};

TEST_F(ShellTreeCtrlTest, TopEntriesAreHomeThenVolumesThenRoot)
{
    QAbstractItemModel* model = m_tree.model();
    ASSERT_GE(model->rowCount(), 2);
    // Home comes first with its label and the real home path, and "/" is the last root row.
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("主文件夹"));
    EXPECT_EQ(m_tree.GetItemPath(model->index(0, 0)), QDir::homePath());
    const QModelIndex last = model->index(model->rowCount() - 1, 0);
    EXPECT_EQ(m_tree.GetItemPath(last), QStringLiteral("/"));
}

TEST_F(ShellTreeCtrlTest, ExpandToPathFindsTheFolderOrNothing)
{
    // Each folder on the way is opened, so the found item's parent is expanded and its item list
    // equals one built from the path.
    const QModelIndex item = m_tree.ExpandToPath(Path("music/albums/2024"));
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(m_tree.GetItemPath(item), Path("music/albums/2024"));
    EXPECT_TRUE(m_tree.isExpanded(item.parent()));
    EXPECT_EQ(m_tree.GetItemPidl(item), PathToPidl(Path("music/albums/2024")));

    // A missing folder gives an invalid index, not the nearest folder that exists.
    EXPECT_FALSE(m_tree.ExpandToPath(Path("music/gone")).isValid());
    // A file is no folder of the tree.
    EXPECT_FALSE(m_tree.ExpandToPath(Path("photos/2023/beach.jpg")).isValid());
}

TEST_F(ShellTreeCtrlTest, SelectPathWalksUpToAnExistingFolder)
{
    // SelectPath drops trailing parts until a folder exists: the file picks its folder, the
    // deleted branch climbs to "photos", and a trailing slash is ignored.
    EXPECT_EQ(m_tree.GetItemPath(m_tree.SelectPath(Path("photos/2023/beach.jpg"))), Path("photos/2023"));
    EXPECT_EQ(m_tree.GetItemPath(m_tree.SelectPath(Path("photos/deleted/deeper/x"))), Path("photos"));
    EXPECT_EQ(m_tree.GetItemPath(m_tree.SelectPath(Path("music/"))), Path("music"));
    // Nothing to walk up to: the first root item.
    EXPECT_EQ(m_tree.SelectPath(QStringLiteral("relative/name")), m_tree.model()->index(0, 0));
    EXPECT_EQ(m_tree.SelectPath(QString()), m_tree.model()->index(0, 0));
}

TEST_F(ShellTreeCtrlTest, FindItemByPidlExpandsOnTheWay)
{
    // FindItemByPidl expands the parents to reach the item; a null list finds nothing.
    const QModelIndex item = m_tree.FindItemByPidl(PathToPidl(Path("photos/2023")));
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(m_tree.GetItemPath(item), Path("photos/2023"));
    EXPECT_FALSE(m_tree.FindItemByPidl(CShellPidl()).isValid());
}

TEST_F(ShellTreeCtrlTest, SelectingAnItemReportsItsPathAndDrawsItBold)
{
    QStringList reported;
    // Selecting emits the path once and draws the item bold; selecting an invalid index keeps the
    // previous selection.
    QObject::connect(&m_tree, &CShellTreeCtrl::folderSelected, [&reported](const QString& path) { reported << path; });
    const QModelIndex item = m_tree.ExpandToPath(Path("music"));
    m_tree.SelectItem(item);
    EXPECT_EQ(reported, QStringList {Path("music")});
    EXPECT_EQ(m_tree.SelectedPath(), Path("music"));
    EXPECT_TRUE(item.data(Qt::FontRole).value<QFont>().bold());
    m_tree.SelectItem(QModelIndex());
    EXPECT_EQ(m_tree.SelectedPath(), Path("music"));
}

TEST_F(ShellTreeCtrlTest, ExpandingByHandFillsOnAHelperThread)
{
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("many/f%1").arg(i))));
    const QModelIndex parent = m_tree.ExpandToPath(Path("many")).parent();
    const QModelIndex many = m_tree.ExpandToPath(Path("many"));
    ASSERT_TRUE(many.isValid() && parent.isValid());
    // expand only starts a fill, so the row count stays 0 until its result arrives as an event.
    m_tree.expand(many);
    // The folders arrive as an event, never inside the expansion itself.
    EXPECT_EQ(m_tree.model()->rowCount(many), 0);
    EXPECT_TRUE(m_tree.IsFillPending());
    ASSERT_TRUE(WaitForFills());
    ASSERT_EQ(m_tree.model()->rowCount(many), 300);
    // Natural order puts "f2" at index 2 after "f0" and "f1"; plain text order would put "f10"
    // there.
    EXPECT_EQ(m_tree.model()->index(2, 0, many).data().toString(), QStringLiteral("f2"));
    // A search on the way while a fill is pending takes over; the late result changes nothing.
    const QModelIndex music = m_tree.ExpandToPath(Path("music"));
    // After music is collapsed, searching below it must still reach albums.
    m_tree.collapse(music);
    EXPECT_TRUE(m_tree.ExpandToPath(Path("music/albums")).isValid());
}

TEST_F(ShellTreeCtrlTest, TreeMayGoWhileAFillRuns)
{
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("many/f%1").arg(i))));
    {
        // The tree lives in an inner scope so it is destroyed while a second fill is still
        // pending.
        CShellTreeCtrl tree;
        tree.BuildRoot(false, kTreeIncludeHidden);
        const QModelIndex many = tree.ExpandToPath(Path("many"));
        tree.expand(many);
        ASSERT_TRUE(tree.IsFillPending());
        // Refresh drops the pending fill, so its result is not applied to the rebuilt items.
        tree.Refresh();
        EXPECT_FALSE(tree.IsFillPending());
        tree.expand(tree.ExpandToPath(Path("many")));
        ASSERT_TRUE(tree.IsFillPending());
    }
    // A helper still running hands its result to nobody.
    const QDeadlineTimer settle(300);
    // Events are spun for 300 ms after the tree is gone, so a late helper result is delivered
    // within the test.
    while (!settle.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_F(ShellTreeCtrlTest, RightClickAsksForAMenuAndSelectsNothing)
{
    // music is selected before photos is right-clicked, so the test can see that the click leaves
    // the selection alone.
    const QModelIndex music = m_tree.ExpandToPath(Path("music"));
    const QModelIndex photos = m_tree.ExpandToPath(Path("photos"));
    m_tree.SelectItem(music);
    m_tree.scrollTo(photos);
    QList<QPoint> asked;
    QObject::connect(&m_tree, &CShellTreeCtrl::contextMenuRequested, [&asked](int x, int y) { asked << QPoint(x, y); });
    const QPoint at = m_tree.visualRect(photos).center();
    // Press and release go straight to the viewport, so no real mouse is needed.
    QMouseEvent press(QEvent::MouseButtonPress, at, m_tree.viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(m_tree.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, m_tree.viewport()->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_tree.viewport(), &release);
    EXPECT_EQ(asked, QList<QPoint> {at});
    // ItemAt maps the same viewport point back to photos.
    EXPECT_EQ(m_tree.ItemAt(at.x(), at.y()), photos);
    EXPECT_EQ(m_tree.GetSelectedItem(), music);

    // ShowSelectedLook highlights an item without making it the selected folder; an invalid index
    // moves the highlight back to the selected item.
    m_tree.ShowSelectedLook(photos);
    EXPECT_TRUE(m_tree.selectionModel()->isSelected(photos));
    EXPECT_EQ(m_tree.GetSelectedItem(), music);
    m_tree.ShowSelectedLook(QModelIndex());
    EXPECT_TRUE(m_tree.selectionModel()->isSelected(music));
    EXPECT_FALSE(m_tree.selectionModel()->isSelected(photos));
}

TEST_F(ShellTreeCtrlTest, RefreshShowsNewFoldersAndKeepsTheSelection)
{
    // The folder is selected before photos/2024 exists, so Refresh must both show the new folder
    // and restore the selection by path.
    m_tree.SelectItem(m_tree.ExpandToPath(Path("photos/2023")));
    ASSERT_TRUE(QDir().mkpath(Path("photos/2024")));
    // The network node added before Refresh survives it, and a second AddNetworkNode adds no
    // duplicate, so the root count stays the same.
    m_tree.AddNetworkNode();
    const int roots = m_tree.model()->rowCount();
    m_tree.Refresh();
    EXPECT_EQ(m_tree.SelectedPath(), Path("photos/2023"));
    EXPECT_TRUE(m_tree.ExpandToPath(Path("photos/2024")).isValid());
    EXPECT_EQ(m_tree.model()->rowCount(), roots);
    m_tree.AddNetworkNode();
    EXPECT_EQ(m_tree.model()->rowCount(), roots);
}

TEST_F(ShellTreeCtrlTest, FoldersMadeOrRemovedAfterAFillAreReadAgain)
{
    const QModelIndex selected = m_tree.ExpandToPath(Path("photos/2023"));
    m_tree.SelectItem(selected);
    ASSERT_TRUE(QDir().mkpath(Path("photos/2025")));
    // photos was filled before photos/2025 existed, so ExpandToPath has to read the folder again
    // when a name is missing.
    const QModelIndex made = m_tree.ExpandToPath(Path("photos/2025"));
    ASSERT_TRUE(made.isValid()) << "found on disk although its parent was filled before";
    EXPECT_EQ(m_tree.GetItemPath(made), Path("photos/2025"));

    ASSERT_TRUE(QDir().rmdir(Path("photos/2025")));
    const QModelIndex photos = m_tree.ExpandToPath(Path("photos"));
    // After photos/2025 is removed, RefreshChildren rereads photos, which leaves only 2023 and
    // keeps the selection inside it.
    m_tree.RefreshChildren(photos);
    ASSERT_EQ(m_tree.model()->rowCount(photos), 1);
    EXPECT_EQ(m_tree.GetItemPath(m_tree.model()->index(0, 0, photos)), Path("photos/2023"));
    EXPECT_EQ(m_tree.SelectedPath(), Path("photos/2023"));
}

TEST_F(ShellTreeCtrlTest, NetworkPathAddsTheNetworkItemOnce)
{
    const int roots = m_tree.model()->rowCount();
    // A path starting with two slashes is a network path: the network item is appended after the
    // roots the first time and reused after that.
    const QModelIndex item = m_tree.SelectPath(QStringLiteral("//server/share/folder"));
    EXPECT_EQ(m_tree.model()->rowCount(), roots + 1);
    EXPECT_EQ(m_tree.model()->index(roots, 0).data().toString(), QStringLiteral("网络"));
    EXPECT_TRUE(item.isValid());
    m_tree.SelectPath(QStringLiteral("//server/other"));
    EXPECT_EQ(m_tree.model()->rowCount(), roots + 1);
}

TEST_F(ShellTreeCtrlTest, DesktopRootHoldsTheTopEntries)
{
    CShellTreeCtrl tree;
    // With the desktop root on, the top entries move under one desktop row, and ExpandToPath still
    // reaches folders through it.
    tree.SetDesktopRoot(true);
    tree.BuildRoot(false, kTreeIncludeHidden);
    ASSERT_EQ(tree.model()->rowCount(), 1);
    EXPECT_EQ(tree.model()->index(0, 0).data().toString(), QStringLiteral("桌面"));
    EXPECT_EQ(tree.GetItemPath(tree.ExpandToPath(Path("music"))), Path("music"));
}

TEST_F(ShellTreeCtrlTest, Screenshot)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "Qt converts the picture on threads of its own, whose hand-over ThreadSanitizer cannot see";
#endif
    // albums is selected and photos/2023 opened, so the picture shows a selection and expanded
    // branches.
    m_tree.SelectItem(m_tree.ExpandToPath(Path("music/albums")));
    m_tree.ExpandToPath(Path("photos/2023"));
    m_tree.show();
    // Lets the shown window lay out and paint before it is grabbed.
    QApplication::processEvents();
    // QMK_TEST_OUTPUT_DIR is a macro joined to the file name at compile time; the grab is saved
    // there.
    EXPECT_TRUE(m_tree.grab().save(QStringLiteral(QMK_TEST_OUTPUT_DIR "/folder_tree.png")));
}

}  // namespace
