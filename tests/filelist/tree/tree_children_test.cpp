/*
 * Tests ListTreeChildren on a temporary folder, on /proc and on the desktop. Each call returns a
 * fill: whether the folder could be bound, and child entries with text, kind, item list and
 * hidden, link and expandable flags. The flags argument adds hidden entries or files, and an
 * optional cancel flag stops the listing.
 */
#include "filelist/tree/tree_children.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class TreeChildrenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The layout has folders with and without subfolders, a folder holding only a file, a
        // hidden folder, two files and a link to b10, so each rule below has a case.
        ASSERT_TRUE(m_dir.isValid());
        MakeFolder("b10/inner");
        MakeFolder("b2");
        MakeFolder("a/only_files");
        MakeFile("a/only_files/x.txt");
        MakeFolder(".hidden");
        MakeFile("photo.zip");
        MakeFile("notes.txt");
        // symlink returns 0 on success; the link points at b10, which holds a folder.
        ASSERT_EQ(::symlink(QFile::encodeName(Path("b10")).constData(), QFile::encodeName(Path("link")).constData()),
                  0);
    }

    QString Path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    void MakeFolder(const QString& relative) { ASSERT_TRUE(QDir().mkpath(Path(relative))); }
    void MakeFile(const QString& relative)
    {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static QStringList Texts(const TreeFill& fill)
    {
        QStringList texts;
        for (const TreeChildInfo& child : fill.children)
            texts << child.text;
        return texts;
    }
    // Returns a pointer into the fill, valid only while the fill lives, or null when no child has
    // the text.
    const TreeChildInfo* Child(const TreeFill& fill, const QString& text)
    {
        for (const TreeChildInfo& child : fill.children) {
            if (child.text == text)
                return &child;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
};

TEST_F(TreeChildrenTest, FoldersOnlyInNaturalOrderWithHiddenOnRequest)
{
    // kTreeIncludeHidden adds dot names, which sort first here.
    const TreeFill fill = ListTreeChildren(PathToPidl(m_dir.path()), kTreeIncludeHidden);
    EXPECT_TRUE(fill.bound);
    // Files, archives among them, never show; "b2" sorts before "b10" as numbers do.
    EXPECT_EQ(Texts(fill), (QStringList {".hidden", "a", "b2", "b10", "link"}));
    // The link is listed under its own name, not its target's.
    EXPECT_TRUE(Child(fill, ".hidden")->hidden);
    EXPECT_TRUE(Child(fill, "link")->link);
    EXPECT_EQ(Child(fill, "b2")->pidl.GetPath(), Path("b2"));

    // Without the flag only ".hidden" drops out, and the order stays.
    const TreeFill visible = ListTreeChildren(PathToPidl(m_dir.path()), 0);
    EXPECT_EQ(Texts(visible), (QStringList {"a", "b2", "b10", "link"}));
}

TEST_F(TreeChildrenTest, ExpandButtonOnlyForFoldersWithFolders)
{
    const TreeFill fill = ListTreeChildren(PathToPidl(m_dir.path()), kTreeIncludeHidden);
    // "a" holds the folder only_files and b10 holds inner, so both can expand; b2 is empty. Inside
    // "a", only_files holds just a file, and a file earns no button.
    EXPECT_TRUE(Child(fill, "a")->hasChildren);
    EXPECT_TRUE(Child(fill, "b10")->hasChildren);
    EXPECT_FALSE(Child(fill, "b2")->hasChildren);
    const TreeFill inner = ListTreeChildren(PathToPidl(Path("a")), kTreeIncludeHidden);
    ASSERT_EQ(inner.children.size(), 1u);
    EXPECT_FALSE(inner.children[0].hasChildren);
}

TEST_F(TreeChildrenTest, FilesOnRequestAfterFolders)
{
    // Files are asked for but hidden entries are not: folders come first in natural order, then
    // the files, and ".hidden" is left out.
    const TreeFill fill = ListTreeChildren(PathToPidl(m_dir.path()), kTreeIncludeFiles);
    EXPECT_EQ(Texts(fill), (QStringList {"a", "b2", "b10", "link", "notes.txt", "photo.zip"}));
    EXPECT_EQ(Child(fill, "notes.txt")->kind, TreeItemKind::File);
}

TEST_F(TreeChildrenTest, MissingFolderOrFileIsNotBound)
{
    // A file path and a null list both give an unbound fill.
    EXPECT_FALSE(ListTreeChildren(PathToPidl(Path("notes.txt")), 0).bound);
    EXPECT_FALSE(ListTreeChildren(CShellPidl(), 0).bound);
}

TEST_F(TreeChildrenTest, CancelStopsTheListing)
{
    // Cancel is set before the call, so no child is gathered.
    const std::atomic<bool> cancel(true);
    EXPECT_TRUE(ListTreeChildren(PathToPidl(m_dir.path()), 0, &cancel).children.empty());
}

TEST(TreeNamespaceTest, PseudoFileSystemsAreNeverEntered)
{
    if (!QFileInfo(QStringLiteral("/proc/self")).exists())
        GTEST_SKIP() << "no /proc";
    // /proc binds but is not listed, and under "/" its entry offers no expand button.
    const TreeFill proc = ListTreeChildren(PathToPidl(QStringLiteral("/proc")), kTreeIncludeHidden);
    EXPECT_TRUE(proc.bound);
    EXPECT_TRUE(proc.children.empty());
    const TreeFill root = ListTreeChildren(PathToPidl(QStringLiteral("/")), kTreeIncludeHidden);
    for (const TreeChildInfo& child : root.children) {
        if (child.text == QStringLiteral("proc")) {
            EXPECT_FALSE(child.hasChildren);
        }
    }
}

TEST(TreeNamespaceTest, DesktopHoldsHomeVolumesThenRoot)
{
    // The test needs at least two children, home first and the root "/" last.
    const TreeFill desktop = ListTreeChildren(CShellPidl(SpecialFolder::Desktop), kTreeIncludeHidden);
    ASSERT_GE(desktop.children.size(), 2u);
    EXPECT_EQ(desktop.children.front().kind, TreeItemKind::Home);
    EXPECT_EQ(desktop.children.front().pidl.GetPath(), QDir::homePath());
    EXPECT_EQ(desktop.children.back().kind, TreeItemKind::FileSystemRoot);
    EXPECT_EQ(desktop.children.back().text, QStringLiteral("/"));
}

}  // namespace
