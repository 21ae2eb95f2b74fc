// Plans that once lost file content: each must keep every file the plan did not explicitly
// replace, report what happened and be undone exactly.
#include "tests/engine/rename/rename_fixture.h"

#include "engine/text/attributes.h"
#include "platform/file_attributes.h"
#include "platform/fileops/fileop_faults.h"
#include "platform/fileops/system_error_text.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the system allows it (as root), the mounts of these tests live in a mount namespace of this
// program's own, so no other process of the machine meets them. Made before main, while the process
// has one thread.
const bool g_privateMounts = [] {
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
           && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

ino_t InodeOf(const QByteArray& path)
{
    struct stat info { };
    return ::lstat(path.constData(), &info) == 0 ? info.st_ino : 0;
}

struct Row {
    QByteArray name;
    QString newName;
    QString ownLocation = {};  // relative to the test folder; empty for none
};

QList<QByteArray> Contents(const QMap<QByteArray, QByteArray>& tree)
{
    QList<QByteArray> contents;
    for (const QByteArray& content : tree)
        if (content != "/")
            contents.append(content);
    std::sort(contents.begin(), contents.end());
    return contents;
}

}  // namespace

// An item still at its name (not yet walked, failed, only given new attributes, or copied) is
// never a target that overwriting may replace; a numbered name is only ever taken when free.
TEST_F(RenameTest, OverwritingNeverReplacesAnItemOfTheRun)
{
    struct Case {
        const char* what;
        QList<QByteArray> files;
        QList<Row> rows;
        bool preventDuplicates;
        bool copyNotMove;
        QMap<QByteArray, QByteArray> after;
    } cases[] = {
        {"swap", {"a", "b"}, {{"a", "b"}, {"b", "a"}}, false, false, {{"a", "a"}, {"b", "b"}}},
        {"numbered series reversed",
         {"1.jpg", "3.jpg"},
         {{"1.jpg", "3.jpg"}, {"3.jpg", "1.jpg"}},
         true,
         false,
         {{"1.jpg", "3.jpg"}, {"3_1.jpg", "1.jpg"}}},
        {"attributes-only row", {"a", "b"}, {{"a", "a"}, {"b", "a"}}, true, false, {{"a", "a"}, {"a_1", "b"}}},
        {"copied item",
         {"a", "c"},
         {{"a", "b", "out"}, {"c", "a"}},
         false,
         true,
         {{"a", "a"}, {"c", "c"}, {"out", "/"}, {"out/b", "a"}}},
        {"candidates never replace",
         {"a", "b", "b_1"},
         {{"a", "b"}, {"b", "z"}},
         true,
         false,
         {{"b_1", "b_1"}, {"b_2", "a"}, {"z", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree({});
        FileOpsTest::SetUp();
        list.DeleteAllRows();
        host.undoList.clear();
        host.settings.affectedCount = 0;
        host.settings.overwriteTargetFiles = true;
        host.settings.preventDuplicates = c.preventDuplicates;
        host.settings.copyNotMove = c.copyNotMove;
        host.settings.applyAttributes = true;
        host.settings.attributeChanges = kChangeSetArchive;
        for (const QByteArray& file : c.files)
            writeFile(file, file);
        const QMap<QByteArray, QByteArray> before = Tree();
        for (const Row& row : c.rows) {
            const int index = AddRow(row.name, row.newName);
            list.SetItemNewAttributes(index, FileAttribute::Archive);  // as the preview plans it
            if (!row.ownLocation.isEmpty())
                list.SetItemNewLocation(index, QFile::decodeName(path(QFile::encodeName(row.ownLocation))) + '/');
        }
        Rename();
        EXPECT_EQ(Tree(), c.after);

        Undo();
        EXPECT_EQ(host.LastStatus(), "上一个更改成功撤销。");
        QMap<QByteArray, QByteArray> undone = Tree();
        if (c.copyNotMove) {  // undo leaves copies
            undone.remove("out");
            undone.remove("out/b");
        }
        EXPECT_EQ(undone, before);
    }
}

// The folder, mounted a second time: both paths lead to the same files.
TEST_F(RenameTest, MovingIntoTheSameFolderThroughAnotherMountLosesNothing)
{
    makeFolder("photos");
    writeFile("photos/a.jpg", "A");
    writeFile("photos/b.jpg", "B");
    QString why;
    if (!mountAt("alias", "photos", nullptr, why))
        GTEST_SKIP() << why.toStdString();
    for (const bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite);
        list.DeleteAllRows();
        host.undoList.clear();
        host.settings.affectedCount = 0;
        host.settings.overwriteTargetFiles = overwrite;
        host.settings.newLocation = QFile::decodeName(path("alias")) + '/';
        for (const QByteArray name : {"a.jpg", "b.jpg"})
            list.SetItemNewLocation(AddRow(name, QFile::decodeName(name), "photos"), host.settings.newLocation);
        Rename();
        EXPECT_EQ(Tree("photos"), (QMap<QByteArray, QByteArray> {{"a.jpg", "A"}, {"b.jpg", "B"}}));
        EXPECT_EQ(host.LastStatus(), "2 个项目成功处理。");
        Undo();
        EXPECT_EQ(Tree("photos"), (QMap<QByteArray, QByteArray> {{"a.jpg", "A"}, {"b.jpg", "B"}}));
    }
}

// A cross-file-system move that replaces a target on a file system without swaps, from a
// source that cannot be removed: the old target and the source stay as they were.
TEST_F(RenameTest, AFailedCrossFileSystemReplaceKeepsTheOldTarget)
{
    QString why;
    if (!mountAt("ro", {}, "size=1m", why))
        GTEST_SKIP() << why.toStdString();
    writeFile("ro/a", "new");
    remountReadOnly("ro");
    writeFile("b", "old");
    host.settings.overwriteTargetFiles = true;
    const ScopedFileOpFaults noSwap({.renameFlagsUnsupported = true});
    const int row = AddRow("a", "b", "ro");
    list.SetItemNewLocation(row, QFile::decodeName(path({})) + '/');
    Rename();
    EXPECT_EQ(Tree(), (QMap<QByteArray, QByteArray> {{"b", "old"}, {"ro", "/"}, {"ro/a", "new"}}));
    EXPECT_EQ(RowStatusText(row), "错误 " + systemErrorText(EROFS));
    EXPECT_TRUE(host.undoList.empty());
}

// Neither the attributes nor the folder's times, written after the walk, can be changed: one row,
// one error, and nothing for undo.
TEST_F(RenameTest, AFolderRowOnAReadOnlyMountIsOneFailureAndNothingToUndo)
{
    QString why;
    if (!mountAt("ro", {}, "size=1m", why))
        GTEST_SKIP() << why.toStdString();
    makeFolder("ro/f");
    remountReadOnly("ro");
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetArchive;
    host.settings.applyTimestamps = true;
    host.settings.modified = {4, kJan2010, 0, false};
    const int row = AddRow("f", "f", "ro");
    list.SetItemNewAttributes(row, FileAttribute::Archive | FileAttribute::Directory);
    list.SetItemNewModified(row, kJan2010);
    Rename();
    EXPECT_EQ(host.LastStatus(), "0 个项目成功处理。\n\n1 个错误。");
    EXPECT_EQ(list.GetItemStatus(row), uint32_t(ItemStatusFailed));
    EXPECT_TRUE(host.undoList.empty());
}

// Two names of one file are two items: neither name is dropped unasked.
TEST_F(RenameTest, AHardLinkIsANameOfItsOwn)
{
    writeFile("a", "shared");
    ASSERT_EQ(::link(path("a").constData(), path("b").constData()), 0);
    const int row = AddRow("a", "b");
    Rename();
    EXPECT_EQ(entries(), (QList<QByteArray> {"a", "b"}));
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].contains("already exists"));
    EXPECT_EQ(list.GetItemStatus(row), uint32_t(ItemStatusFailed));
    EXPECT_TRUE(host.undoList.empty());
}

TEST_F(RenameTest, UndoRemovesTheFoldersTheRunCreatedSoAFolderRenameCanBeUndone)
{
    makeFolder("d");
    writeFile("d/inner", "I");
    writeFile("x", "X");
    const QMap<QByteArray, QByteArray> before = Tree();
    list.SetAllowSubfolderNames(true);
    host.settings.allowFolderCreation = true;
    AddRow("d", "e");
    AddRow("x", "d\\deeper\\x");
    Rename();
    ASSERT_EQ(Tree(), (QMap<QByteArray, QByteArray> {
                          {"d", "/"}, {"d/deeper", "/"}, {"d/deeper/x", "X"}, {"e", "/"}, {"e/inner", "I"}}));
    Undo();
    EXPECT_EQ(Tree(), before);
    EXPECT_TRUE(host.undoList.empty());
}

TEST_F(RenameTest, AFolderThatCannotBeCreatedReportsItsOwnError)
{
    makeFolder("locked");
    writeFile("locked/a.txt", "A");
    ASSERT_EQ(::chmod(path({}).constData(), 0755), 0);
    ASSERT_EQ(::chmod(path("locked").constData(), 0555), 0);
    list.SetAllowSubfolderNames(true);
    host.settings.allowFolderCreation = true;
    AddRow("a.txt", "sub\\a.txt", "locked");
    const int outcome = runUnprivileged([this] {
        Rename();
        return host.prompts.size() == 1 && host.prompts[0].contains("\nError: " + systemErrorText(EACCES)) ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(entries("locked"), QList<QByteArray> {"a.txt"});
}

TEST_F(RenameTest, CrossFileSystemFaultsNeverLoseContent)
{
    writeFile("a", "A");
    writeFile("b", "B");
    writeFile("c", "C");
    host.settings.overwriteTargetFiles = true;
    host.settings.preventDuplicates = true;
    AddRow("a", "b");
    AddRow("b", "c");
    AddRow("c", "a");
    {
        const ScopedFileOpFaults faults({.renameCrossesFileSystems = true, .renameFlagsUnsupported = true});
        Rename();
    }
    EXPECT_EQ(Contents(Tree()), (QList<QByteArray> {"A", "B", "C"}));
    Undo();
    EXPECT_EQ(Tree(), (QMap<QByteArray, QByteArray> {{"a", "A"}, {"b", "B"}, {"c", "C"}}));
}

// A move through a bind mount of the same file system copies each file, so two names of one file
// that the run moved become two files. Undo makes them one file again where both names were in the
// run and still hold the same bytes, and names what it could not join.
TEST_F(RenameTest, UndoJoinsTheNamesOfAFileThatAMoveAcrossMountsSplit)
{
    if (!g_privateMounts)
        GTEST_SKIP() << "a bind mount needs a private mount namespace, which needs the superuser";
    makeFolder("photos");
    makeFolder("out");
    for (const char name : {'a', 'c', 'e'}) {
        writeFile("photos/" + QByteArray(1, name), "shared " + QByteArray(1, name));
        const QByteArray link = "photos/" + QByteArray(1, char(name + 1));
        ASSERT_EQ(::link(path("photos/" + QByteArray(1, name)).constData(), path(link).constData()), 0);
    }
    QString why;
    if (!mountAt("alias", "out", nullptr, why))
        GTEST_SKIP() << why.toStdString();
    const QMap<QByteArray, QByteArray> before = Tree("photos");
    for (const QByteArray name : {"a", "b", "c", "d", "e"})  // f, the other name of e, stays
        list.SetItemNewLocation(AddRow(name, QFile::decodeName(name), "photos"),
                                QFile::decodeName(path("alias")) + '/');
    Rename();
    ASSERT_EQ(Tree("out").size(), 5);
    ASSERT_NE(InodeOf(path("out/a")), InodeOf(path("out/b"))) << "the move did not copy";
    writeFile("out/d", "changed");

    Undo();
    QMap<QByteArray, QByteArray> expected = before;
    expected["d"] = "changed";
    EXPECT_EQ(Tree("photos"), expected);
    EXPECT_EQ(InodeOf(path("photos/a")), InodeOf(path("photos/b")));
    EXPECT_NE(InodeOf(path("photos/c")), InodeOf(path("photos/d")));
    EXPECT_NE(InodeOf(path("photos/e")), InodeOf(path("photos/f")));
    // Every name is back, yet two are no longer one file with their other names: the status line counts
    // them as undone and does not call it a success.
    EXPECT_EQ(host.LastStatus(), "5 个项目已撤销（其中 2 个项目的硬链接无法恢复）。");
    ASSERT_FALSE(host.messages.isEmpty());
    const QString box = host.messages.back();
    EXPECT_TRUE(box.contains(QStringLiteral("'%1': It no longer holds the same bytes as '%2'.")
                                 .arg(QFile::decodeName(path("photos/d")), QFile::decodeName(path("photos/c")))))
        << box.toStdString();
    EXPECT_TRUE(box.contains(
        QStringLiteral("'%1': Its other names now name another file").arg(QFile::decodeName(path("photos/e")))))
        << box.toStdString();
    EXPECT_FALSE(box.contains(QFile::decodeName(path("photos/a")) + u'\'')) << box.toStdString();
}

// Only one name of a file in the run, moved across mounts: undo brings the name back with its bytes
// and times, but its other name stays a file of its own. It counts as undone, though not as a plain
// success; beside it an item whose name was taken meanwhile stays in the undo list.
TEST_F(RenameTest, UndoCountsANameItBroughtBackApartFromItsOtherName)
{
    if (!g_privateMounts)
        GTEST_SKIP() << "a bind mount needs a private mount namespace, which needs the superuser";
    makeFolder("photos");
    makeFolder("out");
    writeFile("photos/a", "shared");
    ASSERT_EQ(::link(path("photos/a").constData(), path("photos/b").constData()), 0);
    SetModifiedSeconds(path("photos/a"), kJan2001);
    writeFile("photos/c", "C");
    QString why;
    if (!mountAt("alias", "out", nullptr, why))
        GTEST_SKIP() << why.toStdString();
    for (const QByteArray name : {"a", "c"})
        list.SetItemNewLocation(AddRow(name, QFile::decodeName(name), "photos"),
                                QFile::decodeName(path("alias")) + '/');
    Rename();
    ASSERT_EQ(Tree("out"), (QMap<QByteArray, QByteArray> {{"a", "shared"}, {"c", "C"}}));
    writeFile("photos/c", "new C");

    Undo();
    EXPECT_EQ(Tree("photos"), (QMap<QByteArray, QByteArray> {{"a", "shared"}, {"b", "shared"}, {"c", "new C"}}));
    EXPECT_EQ(Tree("out"), (QMap<QByteArray, QByteArray> {{"c", "C"}}));
    EXPECT_EQ(ModifiedSeconds(path("photos/a")), kJan2001);
    EXPECT_NE(InodeOf(path("photos/a")), InodeOf(path("photos/b")));
    ASSERT_EQ(host.undoList.size(), 1u);
    EXPECT_EQ(host.undoList[0].oldPath, path("photos/c"));
    const QString status = QStringLiteral("1 个项目已撤销（其中 1 个项目的硬链接无法恢复），1 个项目无法撤销。");
    EXPECT_EQ(host.LastStatus(), status);
    EXPECT_EQ(host.messages,
              QStringList {status
                           + QStringLiteral("\n\n'%1': %2\n'%3': Its other names now name another file: moving it "
                                            "meant copying it.")
                                 .arg(QFile::decodeName(path("alias/c")), systemErrorText(EEXIST),
                                      QFile::decodeName(path("photos/a")))});
}
