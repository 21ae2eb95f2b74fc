/*
 * Tests the mount table and how the folder tree reads it. Parsing turns mountinfo text into
 * entries of mount point, file-system type and source. Lookups find the mount that holds a path. A
 * table installed with UseMountTable replaces the system's for the top entries, the network and
 * removable checks, child listing and the tree control, so each test decides every volume itself.
 */
#include "filelist/tree/mount_table.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "filelist/tree/tree_children.h"
#include "filelist/tree/tree_namespace.h"

#include "wait_until.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test hands the tree its own table and gives the process's default back at its end.
class MountTableTest : public testing::Test {
protected:
    // An empty file name puts the process's default table back.
    void TearDown() override { UseMountTableFile(QString()); }
};

TEST_F(MountTableTest, ParsesMountInfoLinesWithEscapesAndOptionalFields)
{
    // The second line has two optional fields before the "-", so the parser must skip to it to
    // find type and source; the last line has no separator and is dropped, leaving 3 entries.
    const std::vector<MountEntry> table =
        ParseMountInfo("27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                       "40 27 0:50 / /media/u/My\\040Disk rw shared:7 master:2 - vfat "
                       "/dev/sdb1 rw\n"
                       "41 27 0:51 / /net/back\\134slash rw - fuse.sshfs u@h:/x rw\n"
                       "a line the kernel never writes\n");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].mountPoint, QByteArray("/"));
    // Octal escapes in the mount point are decoded: \040 to a space and \134 to a single
    // backslash.
    EXPECT_EQ(table[1].mountPoint, QByteArray("/media/u/My Disk"));
    EXPECT_EQ(table[1].fileSystemType, QByteArray("vfat"));
    EXPECT_EQ(table[1].source, QByteArray("/dev/sdb1"));
    EXPECT_EQ(table[2].mountPoint, QByteArray("/net/back\\slash"));
    EXPECT_EQ(table[2].fileSystemType, QByteArray("fuse.sshfs"));
}

TEST_F(MountTableTest, PathBelongsToTheLongestAndLatestMountFolder)
{
    const std::vector<MountEntry> table = {
        {"/", "ext4", "/dev/a"}, {"/mnt", "ext4", "/dev/b"}, {"/mnt", "nfs", "h:/c"}, {"/mnt/x", "ext4", "/dev/d"}};
    struct Case {
        const char* path;
        const char* source;
    };
    // "/mnt" is listed twice and the later nfs entry wins. "/mntx" shares text but not a whole
    // component with "/mnt", so it falls to "/". "/mnt/x/y" goes to the longer "/mnt/x".
    for (const Case& c : {Case {"/mnt", "h:/c"}, Case {"/mnt/a/b", "h:/c"}, Case {"/mntx", "/dev/a"},
                          Case {"/mnt/x/y", "/dev/d"}, Case {"/", "/dev/a"}}) {
        const MountEntry* mount = MountHolding(table, c.path);
        ASSERT_NE(mount, nullptr) << c.path;
        EXPECT_EQ(mount->source, QByteArray(c.source)) << c.path;
    }
    // Only an exact mount point counts, not a path inside one.
    EXPECT_TRUE(IsMountPoint(table, "/mnt/x"));
    EXPECT_FALSE(IsMountPoint(table, "/mnt/x/y"));
}

TEST_F(MountTableTest, TopEntriesShowThePersonsVolumesAndSharesGoUnderNetwork)
{
    // The table mixes kernel file systems, a single mounted file, a squashfs image and a portal
    // mount with local, removable and network mounts; only /data, the USB stick and the cloud
    // mount are volumes, and the two shares go to the network list.
    UseMountTable({{"/", "ext4", "/dev/vda"},
                   {"/proc", "proc", "proc"},
                   {"/tmp", "tmpfs", "tmpfs"},
                   {"/etc/hosts", "ext4", "/dev/vda"},
                   {"/snap/core/1", "squashfs", "/dev/loop0"},
                   {"/run/user/1000/doc", "fuse.portal", "portal"},
                   {"/data", "ext4", "/dev/vdb"},
                   {"/media/u/USB", "vfat", "/dev/sdb1"},
                   {"/home/u/cloud", "fuse.rclone", "remote:"},
                   {"/srv/share", "nfs4", "server:/share"},
                   {"/srv/ssh", "fuse.sshfs", "u@host:"}});
    QStringList computer;
    for (const TreeChildInfo& entry : ComputerEntries()) {
        // Only entries of the volume kind are collected, and "/" is not among them.
        if (entry.kind == TreeItemKind::Volume)
            computer << entry.pidl.GetPath() + (entry.removable ? QStringLiteral(" removable") : QString());
    }
    EXPECT_EQ(computer, (QStringList {"/data", "/media/u/USB removable", "/home/u/cloud removable"}));
    QStringList network;
    for (const TreeChildInfo& entry : NetworkEntries())
        network << entry.pidl.GetPath();
    EXPECT_EQ(network, (QStringList {"/srv/share", "/srv/ssh"}));
    // A path is classed by the mount that holds it, so folders inside a share or a stick count
    // too.
    EXPECT_TRUE(IsNetworkPath(QStringLiteral("/srv/share/folder")));
    EXPECT_FALSE(IsNetworkPath(QStringLiteral("/data/folder")));
    EXPECT_TRUE(IsRemovablePath(QStringLiteral("/media/u/USB/photos")));
    EXPECT_FALSE(IsRemovablePath(QStringLiteral("/data")));
}

TEST_F(MountTableTest, FolderOfAnotherMountIsNeverOpenedToAskForFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // On disk "kernel" holds a folder and "share" none: the table alone decides what they offer.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("kernel/inner"))));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("share"))));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("plain"))));
    // "kernel" is marked sysfs and "share" nfs, while "plain" has no entry of its own.
    UseMountTable({{"/", "ext4", "/dev/vda"},
                   {QFile::encodeName(dir.filePath(QStringLiteral("kernel"))), "sysfs", "sysfs"},
                   {QFile::encodeName(dir.filePath(QStringLiteral("share"))), "nfs", "server:/share"}});
    const TreeFill fill = ListTreeChildren(PathToPidl(dir.path()), 0);
    ASSERT_EQ(fill.children.size(), 3u);
    for (const TreeChildInfo& child : fill.children) {
        // Only the share gets an expand button: the sysfs mount gets none even though it holds
        // "inner", and "plain" is empty.
        const bool expected = child.text == QStringLiteral("share");
        EXPECT_EQ(child.hasChildren, expected) << child.text.toStdString();
    }
}

TEST_F(MountTableTest, TreeMarksAVolumeThatCannotTellItsState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gone = dir.filePath(QStringLiteral("gone"));
    // "gone" is listed as mounted but was never created, while the temp folder exists.
    UseMountTable({{"/", "ext4", "/dev/vda"},
                   {QFile::encodeName(gone), "ext4", "/dev/vdz"},
                   {QFile::encodeName(dir.path()), "ext4", "/dev/vdy"}});
    CShellTreeCtrl tree;
    // The root is built after the table is installed, so its volumes come from this table.
    tree.BuildRoot(false, kTreeIncludeHidden);
    const auto texts = [&tree] {
        QStringList shown;
        for (int row = 0; row < tree.model()->rowCount(); ++row)
            shown << tree.model()->index(row, 0).data().toString();
        return shown;
    };
    // The volume state arrives after a fill on a helper thread, so the test waits for the marked
    // text instead of reading it at once.
    ASSERT_TRUE(WaitUntil([&] { return texts().contains(gone + QStringLiteral(" (无法访问)")); }))
        << texts().join(u',').toStdString();
    EXPECT_TRUE(texts().contains(dir.path()));
    // The marker is only in the shown text; the item's path is the plain mount point.
    EXPECT_EQ(tree.GetItemPath(tree.model()->index(texts().indexOf(gone + QStringLiteral(" (无法访问)")), 0)), gone);
}

}  // namespace
