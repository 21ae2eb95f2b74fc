#include "tests/engine/rename/rename_fixture.h"

#include "engine/text/attributes.h"
#include "platform/file_attributes.h"

#include "platform/fileops/system_error_text.h"

#include <QDir>

#include <cerrno>
#include <unistd.h>

namespace {

}  // namespace

TEST_F(RenameTest, UndoPutsBackNameAttributesAndTimes)
{
    writeFile("a.txt", "A");
    SetModifiedSeconds(path("a.txt"), kJan2001);
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetArchive;
    host.settings.applyTimestamps = true;
    host.settings.modified = {4, kJan2010, 0, false};
    const int row = AddRow("a.txt", "b.txt");
    list.SetItemNewModified(row, kJan2010);
    Rename();
    ASSERT_EQ(ModifiedSeconds(path("b.txt")), kJan2010);
    ASSERT_EQ(AttributesOf(path("b.txt")), FileAttribute::Archive);

    Undo();
    EXPECT_EQ(entries(), QList<QByteArray> {"a.txt"});
    EXPECT_EQ(ModifiedSeconds(path("a.txt")), kJan2001);
    EXPECT_EQ(AttributesOf(path("a.txt")), FileAttribute::Normal);
    EXPECT_TRUE(host.undoList.empty());
    EXPECT_EQ(host.LastStatus(), "上一个更改成功撤销。");
    EXPECT_EQ(host.listRefreshes, 1);
}

// An undo that did nothing but rename files back within their folder tells the window which, newest first;
// a move into a subfolder, or a file it could not take back, has the folder listed again.
struct UndoToldCase {
    const char* label;
    const char* newName;  // of "a.txt"; "b.txt" becomes "y.txt"
    bool oldNameTaken;  // "a.txt" made again before the undo
    bool namesExpected;  // before the first rename
    bool namesTold;
};

class UndoTellsTheWindow : public RenameTest, public testing::WithParamInterface<UndoToldCase> { };

TEST_P(UndoTellsTheWindow, TheFilesRenamedBackOrToListTheFolder)
{
    const UndoToldCase& c = GetParam();
    host.settings.allowFolderCreation = true;
    list.SetAllowSubfolderNames(true);
    writeFile("a.txt", "A");
    writeFile("b.txt", "B");
    AddRow("a.txt", QString::fromUtf8(c.newName));
    AddRow("b.txt", QStringLiteral("y.txt"));
    Rename();
    ASSERT_EQ(host.undoList.size(), 2u);
    if (c.oldNameTaken)
        writeFile("a.txt", "taken meanwhile");
    host.lastRenamedPath = path("y.txt");
    Undo();
    EXPECT_EQ(host.filesExpected, c.namesExpected);
    EXPECT_EQ(host.filesExpectedBeforeRenames, c.namesExpected);
    EXPECT_EQ(host.listRefreshes, c.namesTold ? 0 : 1);
    if (!c.namesTold) {
        EXPECT_TRUE(host.renamedBack.empty());
        return;
    }
    ASSERT_EQ(host.renamedBack.size(), 2u);
    EXPECT_EQ(host.renamedBack[0].from, path("y.txt"));
    EXPECT_EQ(host.renamedBack[0].to, path("b.txt"));
    EXPECT_EQ(host.renamedBack[1].from, path(c.newName));
    EXPECT_EQ(host.renamedBack[1].to, path("a.txt"));
}

INSTANTIATE_TEST_SUITE_P(RenameTest, UndoTellsTheWindow,
                         testing::Values(UndoToldCase {"PlainRenames", "x.txt", false, true, true},
                                         UndoToldCase {"OldNameTaken", "x.txt", true, true, false},
                                         UndoToldCase {"MovedIntoASubfolder", "sub\\x.txt", false, false, false}),
                         [](const testing::TestParamInfo<UndoToldCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(RenameTest, UndoAnsweredNoChangesNothing)
{
    writeFile("a.txt", "A");
    AddRow("a.txt", "b.txt");
    Rename();
    Undo(false);
    EXPECT_EQ(entries(), QList<QByteArray> {"b.txt"});
    EXPECT_EQ(host.undoList.size(), 1u);
}

// Escape between two items stops the undo: the newest changes are back, the older ones stay in the undo
// list as the run left them, and a second undo finishes the work. The window is served meanwhile and the
// progress popup goes with the undo.
TEST_F(RenameTest, EscapeStopsAnUndoBetweenItemsAndASecondUndoFinishesIt)
{
    makeFolder("dir");
    writeFile("dir/in.txt", "I");
    for (int k = 0; k < 3; ++k) {
        writeFile("f" + QByteArray::number(k), "F");
        AddRow("f" + QByteArray::number(k), "g" + QString::number(k));
    }
    AddRow("in.txt", "in2.txt", "dir");
    AddRow("dir", "dir2");  // after the item inside it, which undo therefore takes back second
    Rename();
    ASSERT_EQ(entries(), (QList<QByteArray> {"dir2", "g0", "g1", "g2"}));

    const int pumpsOfTheRename = host.pumps;
    host.keys.escapePressAtPoll = host.keys.pressPolls + 2;  // the key guard asks first, then the undo after every item
    Undo();
    EXPECT_EQ(entries(), (QList<QByteArray> {"dir", "g0", "g1", "g2"}));
    EXPECT_EQ(readFile("dir/in2.txt"), "I");
    ASSERT_EQ(host.undoList.size(), 4u);
    EXPECT_EQ(host.undoList[0].newPath, path("g0"));
    EXPECT_EQ(host.undoList[3].newPath, path("dir/in2.txt"));
    EXPECT_EQ(host.LastStatus(), "撤销已取消：1 个项目已撤销，4 个项目留在撤销列表中。");
    EXPECT_GT(host.pumps, pumpsOfTheRename);
    EXPECT_EQ(host.progressStarts, 2);
    EXPECT_EQ(host.progressCloses, 2);

    Undo();
    EXPECT_EQ(entries(), (QList<QByteArray> {"dir", "f0", "f1", "f2"}));
    EXPECT_TRUE(host.undoList.empty());
    EXPECT_EQ(host.LastStatus(), "上一个更改成功撤销。");
}

TEST_F(RenameTest, UndoAfterAChainAndAFolderRenameRestoresEverything)
{
    makeFolder("dir");
    writeFile("dir/inner.txt", "I");
    writeFile("x", "X");
    writeFile("y", "Y");
    host.settings.reverseOrder = true;
    AddRow("x", "y");  // renamed last
    AddRow("y", "z");
    AddRow("inner.txt", "inner2.txt", "dir");
    AddRow("dir", "dir2");  // renamed first, so the item inside is found under the new name
    Rename();
    ASSERT_EQ(entries(), (QList<QByteArray> {"dir2", "y", "z"}));
    ASSERT_EQ(readFile("dir2/inner2.txt"), "I");

    Undo();
    EXPECT_EQ(entries(), (QList<QByteArray> {"dir", "x", "y"}));
    EXPECT_EQ(readFile("x"), "X");
    EXPECT_EQ(readFile("y"), "Y");
    EXPECT_EQ(readFile("dir/inner.txt"), "I");
    EXPECT_TRUE(host.undoList.empty());
}

TEST_F(RenameTest, UndoKeepsWhatNowStandsAtTheOldPath)
{
    writeFile("a.txt", "first");
    writeFile("c.txt", "C");
    AddRow("a.txt", "b.txt");
    AddRow("c.txt", "d.txt");
    Rename();
    writeFile("a.txt", "second");

    Undo();
    EXPECT_EQ(readFile("a.txt"), "second");
    EXPECT_EQ(readFile("b.txt"), "first");
    EXPECT_EQ(readFile("c.txt"), "C");
    ASSERT_EQ(host.undoList.size(), 1u);
    EXPECT_EQ(host.undoList[0].newPath, path("b.txt"));
    EXPECT_EQ(host.LastStatus(), "1 个项目已撤销，1 个项目无法撤销。");
    // The status line gives way to the listing; the item and the reason stay in a box.
    EXPECT_EQ(host.messages, QStringList {"1 个项目已撤销，1 个项目无法撤销。\n\n'" + QFile::decodeName(path("b.txt"))
                                          + "': " + systemErrorText(EEXIST)});

    // Once the old name is free again, a second undo finishes the job.
    ASSERT_EQ(::unlink(path("a.txt").constData()), 0);
    host.messages.clear();
    Undo();
    EXPECT_EQ(readFile("a.txt"), "first");
    EXPECT_TRUE(host.undoList.empty());
    EXPECT_TRUE(host.messages.isEmpty());
}

namespace {

class ReadOnlyFolderTest : public RenameTest, public testing::WithParamInterface<bool> { };

}  // namespace

// Without the superuser's rights a read-only folder keeps its items from being renamed, and renamed back:
// the run sets the bit on a folder after its items, and undo lifts it before them, whichever row comes first.
TEST_P(ReadOnlyFolderTest, ARunThatMakesAFolderReadOnlyRenamesItsItemsAndUndoesThem)
{
    const bool folderFirst = GetParam();
    makeFolder("d");
    writeFile("d/x.txt", "X");
    for (const QByteArray name : {"", "d", "d/x.txt"})
        ASSERT_EQ(::chown(path(name).constData(), 65534, 65534), 0);
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetReadOnly;
    const auto addFolder = [this] {
        list.SetItemNewAttributes(AddRow("d", "e"), FileAttribute::ReadOnly | FileAttribute::Directory);
    };
    if (folderFirst)
        addFolder();
    list.SetItemNewAttributes(AddRow("x.txt", "y.txt", "d"), FileAttribute::ReadOnly);
    if (!folderFirst)
        addFolder();
    const int outcome = runUnprivileged([this] {
        Rename();
        if (!host.prompts.isEmpty() || entries() != QList<QByteArray> {"e"}
            || entries("e") != QList<QByteArray> {"y.txt"} || (AttributesOf(path("e")) & FileAttribute::ReadOnly) == 0
            || (AttributesOf(path("e/y.txt")) & FileAttribute::ReadOnly) == 0)
            return 1;
        Undo();
        return host.undoList.empty() && host.messages.isEmpty() ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(Tree(), (QMap<QByteArray, QByteArray> {{"d", "/"}, {"d/x.txt", "X"}}));
    EXPECT_EQ(AttributesOf(path("d")), FileAttribute::Directory);
    EXPECT_EQ(AttributesOf(path("d/x.txt")), FileAttribute::Normal);
}

INSTANTIATE_TEST_SUITE_P(RowOrder, ReadOnlyFolderTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "FolderFirst" : "ItemsFirst"; });

// Moves inside a folder, into a folder made on the way and out of a renamed folder: each folder
// the run changed gets its modified time back.
TEST_F(RenameTest, UndoPutsBackTheModifiedTimesOfTheFoldersWhoseItemsMoved)
{
    makeFolder("d");
    makeFolder("d/inner");
    writeFile("d/a", "A");
    writeFile("d/inner/b", "B");
    list.SetAllowSubfolderNames(true);
    host.settings.allowFolderCreation = true;
    AddRow("a", "made\\a2", "d");
    AddRow("b", "b2", "d/inner");
    AddRow("d", "e");
    const QList<QByteArray> folders {{}, "d", "d/inner"};
    for (const QByteArray& folder : folders)
        SetModifiedSeconds(path(folder), kJan2001);
    Rename();
    ASSERT_EQ(Tree(), (QMap<QByteArray, QByteArray> {
                          {"e", "/"}, {"e/inner", "/"}, {"e/inner/b2", "B"}, {"e/made", "/"}, {"e/made/a2", "A"}}));

    Undo();
    EXPECT_EQ(Tree(), (QMap<QByteArray, QByteArray> {{"d", "/"}, {"d/a", "A"}, {"d/inner", "/"}, {"d/inner/b", "B"}}));
    for (const QByteArray& folder : folders)
        EXPECT_EQ(ModifiedSeconds(path(folder)), kJan2001) << folder.constData();
}

TEST_F(RenameTest, UndoLeavesCopiesAndRemovesOnlyEmptyFoldersItCreated)
{
    makeFolder("src");
    makeFolder("src/f1");
    makeFolder("src/f2");
    makeFolder("out");
    makeFolder("out/f2");
    writeFile("src/a.txt", "A");
    host.settings.newLocation = QFile::decodeName(path("out")) + '/';
    host.settings.copyNotMove = true;
    for (const char* name : {"a.txt", "f1", "f2"})
        list.SetItemNewLocation(AddRow(name, QFile::decodeName(name), "src"), host.settings.newLocation);
    Rename();
    ASSERT_EQ(entries("out"), (QList<QByteArray> {"a.txt", "f1", "f2"}));

    Undo();
    EXPECT_EQ(entries("out"), (QList<QByteArray> {"a.txt", "f2"}));
    EXPECT_EQ(entries("src"), (QList<QByteArray> {"a.txt", "f1", "f2"}));
}

// A folder the run made at the new location is taken back only while empty; one that something was
// put in meanwhile stays, is named with the reason, and a second undo removes it once it is empty.
TEST_F(RenameTest, UndoNamesAFolderItMadeThatNowHoldsSomething)
{
    makeFolder("src");
    makeFolder("src/f1");
    makeFolder("out");
    host.settings.newLocation = QFile::decodeName(path("out")) + '/';
    list.SetItemNewLocation(AddRow("f1", "f1", "src"), host.settings.newLocation);
    Rename();
    ASSERT_EQ(entries("out"), QList<QByteArray> {"f1"});
    writeFile("out/f1/new.txt", "N");

    Undo();
    EXPECT_EQ(entries("out/f1"), QList<QByteArray> {"new.txt"});
    EXPECT_EQ(host.LastStatus(), "0 个项目已撤销，1 个项目无法撤销。");
    EXPECT_EQ(host.messages, QStringList {"0 个项目已撤销，1 个项目无法撤销。\n\n'" + QFile::decodeName(path("out/f1"))
                                          + "': " + systemErrorText(ENOTEMPTY)});
    ASSERT_EQ(host.undoList.size(), 1u);

    ASSERT_EQ(::unlink(path("out/f1/new.txt").constData()), 0);
    host.messages.clear();
    Undo();
    EXPECT_TRUE(entries("out").isEmpty());
    EXPECT_TRUE(host.undoList.empty());
    EXPECT_EQ(host.LastStatus(), "上一个更改成功撤销。");
}

// A New Location naming a folder that is already there: the run neither made nor changed it, so it
// keeps its attributes and times, and undo leaves it where it is.
TEST_F(RenameTest, AFolderTheRunFoundAtItsNewLocationKeepsItsAttributesAndStays)
{
    const QByteArray folder = "子文件夹";
    makeFolder(folder);
    makeFolder(folder + '/' + folder);
    SetModifiedSeconds(path(folder + '/' + folder), kJan2001);
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetArchive;
    host.settings.applyTimestamps = true;
    host.settings.modified = {4, kJan2010, 0, false};
    const int row = AddRow(folder, QFile::decodeName(folder));
    list.SetItemNewLocation(row, QFile::decodeName(path(folder)) + '/');
    list.SetItemNewAttributes(row, CombineAttributeChanges(list.GetItemAttributes(row), kChangeSetArchive));
    list.SetItemNewModified(row, kJan2010);
    Rename();
    ASSERT_EQ(host.undoList.size(), 1u);
    EXPECT_EQ(host.undoList[0].kind, RenameHistoryKind::FolderExisting);
    EXPECT_EQ(AttributesOf(path(folder + '/' + folder)), FileAttribute::Directory);
    EXPECT_EQ(ModifiedSeconds(path(folder + '/' + folder)), kJan2001);

    Undo();
    EXPECT_EQ(Tree(), (QMap<QByteArray, QByteArray> {{folder, "/"}, {folder + '/' + folder, "/"}}));
    EXPECT_EQ(AttributesOf(path(folder + '/' + folder)), FileAttribute::Directory);
    EXPECT_EQ(ModifiedSeconds(path(folder + '/' + folder)), kJan2001);
}
