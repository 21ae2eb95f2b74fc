/*
 * Checks item lists: their byte sizes, how they are joined, split and walked, how they turn into
 * file paths and back, how folder references bind them, how the returned-string holder reads
 * names, and how icon indexes are shared. Each item is a two-byte count, a one-byte kind and the
 * name bytes, and a two-byte terminator closes the list, which is what the size sums add up. Each
 * test builds its lists with MakePidlItem and ConcatPidls and compares whole lists by value.
 */
#include "filelist/model/shell_folder_ref.h"
#include "filelist/model/shell_pidl.h"
#include "filelist/model/shell_pidl_navigator.h"
#include "filelist/model/shell_string.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Builds a one-item list of a single path component, whose bytes the size checks can predict.
CShellPidl Item(const char* name)
{
    return MakePidlItem(PidlItemKind::PathComponent, name);
}

}  // namespace

TEST(ShellPidl, SizesOfNullDesktopAndItems)
{
    // A null list gives 0 for both the whole size and the data size.
    EXPECT_EQ(GetPidlSize(nullptr), 0);
    EXPECT_EQ(GetPidlDataSize(nullptr), 0);
    const CShellPidl desktop(SpecialFolder::Desktop);
    // The desktop list has no items, so its 2 bytes are only the terminator and its data size is
    // 0.
    EXPECT_EQ(GetPidlSize(desktop.Get()), 2);
    EXPECT_EQ(GetPidlDataSize(desktop.Get()), 0);
    EXPECT_TRUE(desktop.IsDesktop());

    const CShellPidl two = ConcatPidls(Item("ab").Get(), Item("c").Get());
    // "ab" takes 2 + 1 + 2 = 5 bytes and "c" takes 2 + 1 + 1 = 4; one terminator closes the joined
    // list, 11 bytes in all.
    EXPECT_EQ(GetPidlSize(two.Get()), 2 + (2 + 1 + 2) + (2 + 1 + 1));
}

TEST(ShellPidl, WalkingJoiningAndSplitting)
{
    const CShellPidl one = Item("only");
    // With a single item, the last item starts at the list's first byte, so the two pointers are
    // equal.
    EXPECT_EQ(GetLastPidlItem(one.Get()), one.Get());
    CShellPidl parent;
    // Dropping the only item leaves the desktop list.
    parent.SetParent(one.Get());
    EXPECT_TRUE(parent.IsDesktop());

    // A null side counts as empty, so the result equals the other side, and two nulls give a null
    // list.
    EXPECT_EQ(ConcatPidls(nullptr, one.Get()), one);
    EXPECT_EQ(ConcatPidls(one.Get(), nullptr), one);
    EXPECT_TRUE(ConcatPidls(nullptr, nullptr).IsNull());

    const CShellPidl three = ConcatPidls(ConcatPidls(Item("a").Get(), Item("b").Get()).Get(), Item("c").Get());
    CShellPidl last;
    // SetLastItem copies only the final item "c"; SetParent keeps everything before it, "a" then
    // "b".
    last.SetLastItem(three.Get());
    EXPECT_EQ(last, Item("c"));
    parent.SetParent(three.Get());
    EXPECT_EQ(parent, ConcatPidls(Item("a").Get(), Item("b").Get()));
    EXPECT_EQ(AppendPathComponent(parent.Get(), "c"), three);
    // Appending to null or to the desktop gives the same one-item list, since neither holds items.
    EXPECT_EQ(AppendPathComponent(nullptr, "c"), Item("c"));
    EXPECT_EQ(AppendPathComponent(CShellPidl(SpecialFolder::Desktop).Get(), "c"), Item("c"));
    EXPECT_EQ(CopyFirstPidlItem(three.Get()), Item("a"));

    CShellPidlNavigator navigator;
    navigator.SetPidl(three.Get());
    // The navigator indexes items from 0, here "a", "b" and "c".
    ASSERT_EQ(navigator.GetItemCount(), 3);
    EXPECT_EQ(navigator.GetItem(1), Item("b"));
    // An index outside 0 to count minus one gives a null list; after a null list is set, the count
    // is 0.
    EXPECT_TRUE(navigator.GetItem(3).IsNull());
    EXPECT_TRUE(navigator.GetItem(-1).IsNull());
    navigator.SetPidl(nullptr);
    EXPECT_EQ(navigator.GetItemCount(), 0);
}

TEST(ShellPidl, PathsRoundTripWithoutLengthLimitOrEncoding)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Far beyond 260 characters.
    QString deep = temp.path();
    // Twelve levels of about 26 characters each, and the path must still come back unchanged.
    for (int level = 0; level < 12; ++level)
        deep += QStringLiteral("/folder-with-a-long-name-%1").arg(level);
    ASSERT_TRUE(QDir().mkpath(deep));
    const CShellPidl list = PathToPidl(deep);
    ASSERT_FALSE(list.IsNull());
    EXPECT_EQ(list.GetPath(), deep);

    // A name that is not UTF-8 keeps its bytes.
    const QByteArray odd = QFile::encodeName(temp.path()) + "/caf\xe9.txt";
    // The raw open call hands the name's bytes to the file system without Qt's decoding.
    const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // NativePathToPidl keeps the given bytes, so the native path and the last item's name must
    // match them byte for byte.
    const CShellPidl oddList = NativePathToPidl(odd);
    EXPECT_EQ(oddList.GetNativePath(), odd);
    EXPECT_EQ(GetPidlItemName(GetLastPidlItem(oddList.Get())), QByteArray("caf\xe9.txt"));
    ::unlink(odd.constData());  // a name Qt cannot decode is one it cannot remove

    // A missing or relative path gives a null list; "/" gives a list whose path is "/" again, and
    // the computer folder has no file path.
    EXPECT_TRUE(PathToPidl(temp.path() + "/missing").IsNull());
    EXPECT_TRUE(PathToPidl(QStringLiteral("relative/path")).IsNull());
    EXPECT_EQ(PathToPidl(QStringLiteral("/")).GetPath(), QStringLiteral("/"));
    EXPECT_TRUE(CShellPidl(SpecialFolder::Computer).GetPath().isEmpty());
}

TEST(ShellPidl, FolderReferencesBindFoldersOnly)
{
    QTemporaryDir temp;
    QFile file(temp.path() + "/file.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A reference is valid for the temp folder, the desktop and the network folder, and invalid
    // for a plain file or a null list.
    const CShellPidl folder = PathToPidl(temp.path());
    EXPECT_TRUE(ShellFolderRef::FromAbsolute(folder.Get()).IsValid());
    EXPECT_FALSE(ShellFolderRef::FromAbsolute(PathToPidl(file.fileName()).Get()).IsValid());
    EXPECT_TRUE(ShellFolderRef::FromAbsolute(CShellPidl(SpecialFolder::Desktop).Get()).IsValid());
    EXPECT_TRUE(ShellFolderRef::FromAbsolute(CShellPidl(SpecialFolder::Network).Get()).IsValid());
    EXPECT_FALSE(ShellFolderRef::FromAbsolute(nullptr).IsValid());

    // The relative item is the temp folder's last component in file-system bytes, so joining it to
    // the parent reference gives the temp folder's path.
    const ShellFolderRef parent = ShellFolderRef::FromAbsolute(PathToPidl(QFileInfo(temp.path()).path()).Get());
    const CShellPidl name =
        MakePidlItem(PidlItemKind::PathComponent, QFile::encodeName(QFileInfo(temp.path()).fileName()));
    EXPECT_EQ(ShellFolderRef::FromRelative(parent, name.Get()).GetPath(), temp.path());
    // A relative part with no items adds nothing, so the result is the parent's path.
    EXPECT_EQ(ShellFolderRef::FromRelative(parent, CShellPidl(SpecialFolder::Desktop).Get()).GetPath(),
              parent.GetPath());
}

TEST(ShellString, KindsAndOutOfRangeOffset)
{
    const CShellPidl item = Item("name");
    // Prepare ties the holder to an item list and a kind and returns the field for that kind;
    // GetText reads the kind set last.
    CShellString text;
    text.Prepare(item.Get(), STRRET::WideString).pOleStr = QStringLiteral("wide");
    EXPECT_EQ(text.GetText(), "wide");
    text.Prepare(item.Get(), STRRET::Offset).uOffset = 3;  // count (2) and kind (1) precede the name
    EXPECT_EQ(text.GetText(), "name");
    // An offset past the end of the item gives empty text.
    text.Prepare(item.Get(), STRRET::Offset).uOffset = 4000;
    EXPECT_EQ(text.GetText(), QString());
    text.Prepare(item.Get(), STRRET::InlineString).cStr = "inline";
    EXPECT_EQ(text.GetText(), "inline");
    text.Clear();
    EXPECT_EQ(text.GetText(), QString());
}

TEST(ShellPidl, IconIndexComesFromTheTypeAndIsSharedByFolders)
{
    QTemporaryDir dir;
    // "two.txt" is a folder with a file's ending, so the check tells a folder apart from a name.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("one")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("two.txt")));
    for (const char* name : {"a.txt", "b.txt", "c.png"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto icon = [&](const char* name) {
        return PathToPidl(dir.filePath(QString::fromLatin1(name))).GetIconIndex();
    };
    // A file's index is above 0, files with the same ending share an index, and a different ending
    // gets another.
    EXPECT_GT(icon("a.txt"), 0);
    EXPECT_EQ(icon("a.txt"), icon("b.txt"));
    EXPECT_NE(icon("a.txt"), icon("c.png"));
    EXPECT_EQ(icon("one"), icon("two.txt")) << "a folder is a folder whatever its name";
    EXPECT_NE(icon("one"), icon("a.txt"));
}
