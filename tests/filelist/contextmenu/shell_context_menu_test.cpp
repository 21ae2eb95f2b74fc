/*
 * Tests the context menu for file-list items through a subclass that overrides the popup step.
 * Instead of showing a menu, it records every item text and returns the item named by choice.
 * SetObjects checks each path on disk and drops missing ones, while SetListedObjects takes rows as
 * given, each with a directory flag. ShowContextMenu returns the caller's command id, or 0 when a
 * built-in desktop command ran or nothing was chosen.
 */
#include "filelist/contextmenu/shell_context_menu.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Chooses the item with the given text instead of waiting for a person; records what was offered.
class ChoosingMenu : public CShellContextMenu {
public:
    QString choice;
    QStringList offered;

protected:
    // Returning nullptr acts as a dismissed menu; offered keeps growing across calls until it is
    // cleared.
    QAction* TrackPopupMenu(QMenu& menu, const QPoint&) override
    {
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            offered << action->text();
            if (action->text() == choice)
                chosen = action;
        }
        return chosen;
    }
};

class ShellContextMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Builds folder/a.txt, folder/b.txt and folder/sub/b.txt. The files are left empty, since
        // only their paths matter.
        ASSERT_TRUE(QDir().mkpath(Path("folder/sub")));
        for (const char* name : {"folder/a.txt", "folder/b.txt", "folder/sub/b.txt"}) {
            QFile file(Path(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QString Path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the menu goes before the temporary folder is
    // removed.
    ChoosingMenu m_menu;
};

TEST_F(ShellContextMenuTest, ItemsKeepTheirOwnFoldersWhateverTheFirstPathsFolder)
{
    // folder/b.txt is the decoy: the same name as the selected sub/b.txt, in the first path's folder.
    m_menu.SetObjects(
        QStringList {Path("folder/a.txt"), Path("folder/missing.txt"), Path("folder/sub/b.txt"), Path("folder/sub")});
    // missing.txt does not exist and is dropped, leaving three items. The parent folder comes from
    // the first path.
    EXPECT_EQ(m_menu.GetItemCount(), 3);
    EXPECT_EQ(m_menu.GetParentFolder().GetPath(), Path("folder"));
    EXPECT_EQ(m_menu.GetPaths(), (QStringList {Path("folder/a.txt"), Path("folder/sub/b.txt"), Path("folder/sub")}));

    // The root has no folder above it, so the desktop is its parent.
    m_menu.SetObjects(QStringLiteral("/"));
    EXPECT_EQ(m_menu.GetItemCount(), 1);
    EXPECT_TRUE(m_menu.GetParentFolder().GetPidl().IsDesktop());
    EXPECT_EQ(m_menu.GetPaths(), QStringList {"/"});

    // With no existing path there are no items. Showing then returns 0 without reaching the popup,
    // so nothing is offered.
    m_menu.SetObjects(Path("nothing/here"));
    EXPECT_EQ(m_menu.GetItemCount(), 0);
    EXPECT_EQ(m_menu.ShowContextMenu(nullptr, 0, 0), 0);
    EXPECT_TRUE(m_menu.offered.isEmpty());
}

// Rows as the list knows them are taken without asking the disk: an item gone since its listing (or on a share
// that no longer answers) stays, with its own folder as the parent.
TEST_F(ShellContextMenuTest, ListedRowsAreTakenAsTheListKnowsThem)
{
    // The bool marks a directory. The first row's folder becomes the parent even though it is not
    // on disk.
    m_menu.SetListedObjects({{Path("gone/x.txt"), false}, {Path("folder/sub"), true}});
    EXPECT_EQ(m_menu.GetItemCount(), 2);
    EXPECT_EQ(m_menu.GetParentFolder().GetPath(), Path("gone"));
    EXPECT_EQ(m_menu.GetPaths(), (QStringList {Path("gone/x.txt"), Path("folder/sub")}));

    m_menu.SetListedObjects({});
    EXPECT_EQ(m_menu.GetItemCount(), 0);
    EXPECT_EQ(m_menu.ShowContextMenu(nullptr, 0, 0), 0);
}

TEST_F(ShellContextMenuTest, CallersItemComesBackDesktopItemsFollowIt)
{
    m_menu.SetObjects(Path("folder/a.txt"));
    // The caller's own item carries its command id in its data.
    m_menu.GetMenu()->addAction(QStringLiteral("打开包含文件夹"))->setData(32933);
    m_menu.choice = QStringLiteral("打开包含文件夹");
    // Choosing the caller's item returns its id. That item is offered first, and the desktop items
    // follow it, starting with 打开(&O).
    EXPECT_EQ(m_menu.ShowContextMenu(nullptr, 10, 10), 32933);
    ASSERT_GE(m_menu.offered.size(), 4);
    EXPECT_EQ(m_menu.offered.first(), QStringLiteral("打开包含文件夹"));
    EXPECT_EQ(m_menu.offered[1], QStringLiteral("打开(&O)"));
    // After the showing only the caller's item is left.
    EXPECT_EQ(m_menu.GetMenu()->actions().size(), 1);
    // With nothing chosen the result is 0.
    m_menu.choice.clear();
    EXPECT_EQ(m_menu.ShowContextMenu(nullptr, 10, 10), 0);
}

TEST_F(ShellContextMenuTest, RemoveTextTakesOutOnlyAnExactMatch)
{
    m_menu.SetObjects(Path("folder/a.txt"));
    // SetRemoveText drops the desktop item whose text equals it exactly, & marker included.
    m_menu.SetRemoveText(QStringLiteral("复制路径(&C)"));
    m_menu.ShowContextMenu(nullptr, 0, 0);
    EXPECT_FALSE(m_menu.offered.contains(QStringLiteral("复制路径(&C)")));
    EXPECT_TRUE(m_menu.offered.contains(QStringLiteral("打开(&O)")));

    m_menu.offered.clear();
    // A text that differs only in case removes nothing.
    m_menu.SetRemoveText(QStringLiteral("打开(&o)"));
    m_menu.ShowContextMenu(nullptr, 0, 0);
    EXPECT_TRUE(m_menu.offered.contains(QStringLiteral("打开(&O)")));
}

TEST_F(ShellContextMenuTest, DesktopCommandsRunAndReturnZero)
{
    m_menu.SetObjects(QStringList {Path("folder/a.txt"), Path("folder/b.txt")});
    // Copying paths puts every item's path on the clipboard, one per line, in item order.
    m_menu.choice = QStringLiteral("复制路径(&C)");
    EXPECT_EQ(m_menu.ShowContextMenu(nullptr, 0, 0), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Path("folder/a.txt") + QLatin1Char('\n') + Path("folder/b.txt"));

    m_menu.SetObjects(Path("folder/b.txt"));
    // Moving to the trash removes only the selected file; its sibling stays.
    m_menu.choice = QStringLiteral("移到回收站(&D)");
    EXPECT_EQ(m_menu.ShowContextMenu(nullptr, 0, 0), 0);
    EXPECT_FALSE(QFile::exists(Path("folder/b.txt")));
    EXPECT_TRUE(QFile::exists(Path("folder/a.txt")));
}

}  // namespace
