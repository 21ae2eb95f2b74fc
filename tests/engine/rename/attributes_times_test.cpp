/*
 * Tests that rename runs change attributes and times on disk, alongside or instead of names, and
 * that Undo restores them. Each test writes files, sets the fixture host's settings, plans rows
 * with AddRow and the list's setters, then calls Rename and sometimes Undo. It then checks the
 * disk, the row's state and status, the undo list and the closing status message. One plain test
 * calls ChooseStampTimes directly to pin down how each stamp mode picks its value.
 */
#include "tests/engine/rename/rename_fixture.h"

#include "engine/rename/stamp_times.h"
#include "engine/text/attributes.h"
#include "platform/file_attributes.h"
#include "platform/name_bytes.h"

#include <QDateTime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

}  // namespace

// A row whose name stays the same but whose planned attributes differ is processed but not
// renamed. It leaves one AttributesOnly undo entry with an empty new path, and the list takes on
// the applied attributes, so no change stays planned.
TEST_F(RenameTest, AnAttributeOnlyRowIsProcessedButNotRenamed)
{
    writeFile("a.txt", "A");
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetArchive;
    const int row = AddRow("a.txt", "a.txt");
    list.SetItemNewAttributes(row, FileAttribute::Archive);
    Rename();
    EXPECT_EQ(AttributesOf(path("a.txt")), FileAttribute::Archive);
    EXPECT_EQ(list.GetItemAttributes(row), FileAttribute::Archive);
    EXPECT_FALSE(list.IsItemAttributesChanged(row));
    ASSERT_EQ(host.undoList.size(), 1u);
    EXPECT_TRUE(host.undoList[0].newPath.isEmpty());
    EXPECT_EQ(host.undoList[0].kind, RenameHistoryKind::AttributesOnly);
    EXPECT_EQ(run->GetProcessedCount(), 1);
    EXPECT_EQ(host.LastStatus(), "1 个项目已处理, 0 个项目已重命名。 1 个项目无需更改名称。");
}

// Names that are no valid UTF-8, or that no new name could hold, stay exactly as they are when only
// their attributes change; the list's own reading of the name is what the row plans.
TEST_F(RenameTest, AnAttributeOnlyRowKeepsANameOfAnyBytes)
{
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetArchive;
    // Some names hold bytes that are not valid UTF-8, and others hold characters that a new name
    // may not hold. Each file's content is its own name, so Tree() pairs every name with itself.
    const QList<QByteArray> names = {"caf\xe9.txt", "\xd5\xd5\xc6\xac", "a\\b.txt", "q\"|*?:", "-\n\x01"};
    for (const QByteArray& name : names) {
        writeFile(name, name);
        // The row shows NameText of the bytes, while the file on disk keeps the raw bytes, which
        // must be what the run acts on.
        const int row = AddRow(name, NameText(name));
        list.SetItemNewAttributes(row, FileAttribute::Archive);
    }
    Rename();
    // An exclamation would mean some row was refused; joining them shows which.
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(u'\n').toStdString();
    QMap<QByteArray, QByteArray> expected;
    for (const QByteArray& name : names)
        expected.insert(name, name);
    EXPECT_EQ(Tree(), expected);
    // Each row leaves its own undo entry, all attribute-only, with the Archive bit read back
    // through the old path.
    ASSERT_EQ(host.undoList.size(), size_t(names.size()));
    for (const RENAMEHISTORY& entry : host.undoList) {
        EXPECT_TRUE(entry.newPath.isEmpty()) << entry.oldPath.toHex().constData();
        EXPECT_EQ(AttributesOf(entry.oldPath), FileAttribute::Archive);
    }
    EXPECT_EQ(host.LastStatus(), "5 个项目已处理, 0 个项目已重命名。 5 个项目无需更改名称。");
}

TEST_F(RenameTest, AReadOnlyFileGetsItsTimesAndThenExactlyItsAttributes)
{
    // Mode 0444 makes the file read-only from the start. The run must still stamp its times, and
    // must keep the read-only bit among the final attributes, next to the two bits it adds.
    writeFile("ro.txt", "R", 0444);
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetArchive | kChangeSetHidden;
    host.settings.applyTimestamps = true;
    // Mode 4 takes the setting's own value, as the StampTimes test shows: here a fixed modified
    // date and a fixed accessed date.
    host.settings.modified = {4, kJan2001, 0, false};
    host.settings.accessed = {4, kJan2010, 0, false};
    const int row = AddRow("ro.txt", "renamed.txt");
    list.SetItemNewModified(row, kJan2001);
    Rename();
    const QByteArray renamed = path("renamed.txt");
    EXPECT_EQ(ModifiedSeconds(renamed), kJan2001);
    EXPECT_EQ(AttributesOf(renamed), FileAttribute::ReadOnly | FileAttribute::Archive | FileAttribute::Hidden);
    EXPECT_EQ(list.GetItemModified(row), kJan2001);
    EXPECT_EQ(list.GetItemAccessed(row), kJan2010);
    // Once both stamps are applied, the row's listed times match the new ones and no time change
    // is left planned.
    EXPECT_FALSE(list.IsItemTimeChanged(row));
    EXPECT_EQ(RowStatusText(row), "OK");
}

TEST_F(RenameTest, TheCreationTimeIsRefusedClearlyAndTheOtherStampsStillApply)
{
    writeFile("a.txt", "A");
    host.settings.applyTimestamps = true;
    host.settings.created = {4, kJan2001, 0, false};
    host.settings.modified = {4, kJan2010, 0, false};
    const int row = AddRow("a.txt", "a.txt");
    // Only the created stamp is planned in the list, yet the modified setting is still applied
    // from the settings.
    list.SetItemNewCreated(row, kJan2001);
    Rename();
    EXPECT_EQ(ModifiedSeconds(path("a.txt")), kJan2010);
    EXPECT_EQ(list.GetItemStatus(row), uint32_t(ItemStatusFailed));
    // The refused creation time fails the row, while the modified time was written all the same,
    // so one refused stamp does not block the others.
    EXPECT_EQ(RowStatusText(row), "错误 The creation time cannot be changed on this system.");
    EXPECT_TRUE(list.IsItemTimeChanged(row));  // the created stamp was not applied, so it stays planned
    EXPECT_TRUE(host.LastStatus().endsWith("\n\n1 个错误。"));
}

TEST_F(RenameTest, AStampWhoseValueIsZeroIsLeftAlone)
{
    writeFile("a.txt", "A");
    SetModifiedSeconds(path("a.txt"), kJan2001);
    host.settings.applyTimestamps = true;
    host.settings.modified = {3, 0, 0, false};  // date taken, and the row has none
    const int row = AddRow("a.txt", "a.txt");
    // Even with a new modified value planned in the list, the chosen stamp is zero. The file's
    // time stays, no item counts as processed and no undo entry is made.
    list.SetItemNewModified(row, 1);
    Rename();
    EXPECT_EQ(ModifiedSeconds(path("a.txt")), kJan2001);
    EXPECT_NE(list.GetItemStatus(row) & ItemStatusFailed, uint32_t(ItemStatusFailed));
    EXPECT_EQ(run->GetProcessedCount(), 0);
    EXPECT_TRUE(host.undoList.empty()) << "nothing was changed, so there is nothing to undo";
}

TEST(StampTimes, ModesFollowTheirOrder)
{
    // Current times of 100 created, 200 modified and 300 accessed.
    const StampTimes current {100, 200, 300};
    struct Case {
        TimestampSetting created, modified, accessed;
        StampTimes expected;
    } cases[] = {
        {{}, {}, {}, {0, 0, 0}},
        {{1, 0, 0, false}, {}, {}, {999, 0, 0}},
        {{}, {2, 0, 0, false}, {2, 0, 0, false}, {0, 100, 100}},  // the created time as it is
        {{4, 50, 0, false}, {2, 0, 0, false}, {}, {50, 50, 0}},  // the created time as chosen
        {{2, 0, 0, false}, {}, {}, {200, 0, 0}},
        {{}, {5, 0, 60, true}, {5, 0, 60, false}, {0, 140, 360}},
        {{}, {3, 0, 0, false}, {}, {0, 77, 0}},
    };
    // Default settings in every field give zero, which leaves that stamp alone. Mode 2 on modified
    // or accessed copies the created time. It uses the newly chosen one when created is also being
    // set (50) and the current one otherwise (100). Mode 2 on created copies the current modified
    // time (200).
    for (const Case& c : cases) {
        RenameSettings settings;
        settings.created = c.created;
        settings.modified = c.modified;
        settings.accessed = c.accessed;
        // The third argument (77) is what mode 3 yields, and the fourth (999) is what mode 1
        // yields. Mode 5 shifts the current time by the setting's third field: down when the flag
        // is true (200 − 60 = 140) and up when it is false (300 + 60 = 360).
        const StampTimes chosen = ChooseStampTimes(settings, current, 77, 999);
        EXPECT_EQ(chosen.created, c.expected.created);
        EXPECT_EQ(chosen.modified, c.expected.modified);
        EXPECT_EQ(chosen.accessed, c.expected.accessed);
    }
    // An unknown birth time shifted stays unknown rather than becoming a time near 1970.
    RenameSettings shiftCreated;
    shiftCreated.created = {5, 0, 60, false};
    // With a current created time of 0, a shift of 60 gives 0, not 60.
    EXPECT_EQ(ChooseStampTimes(shiftCreated, {0, 200, 300}, 0, 999).created, 0);
}

// A folder's new times survive later renames inside it, and undo puts back every time to the
// nanosecond, the folder's after the names inside it.
TEST_F(RenameTest, TimesAreSetAfterTheChangesInsideAFolderAndUndoneExactly)
{
    makeFolder("d");
    writeFile("d/x", "X");
    // For utimensat the first timespec is the access time and the second the modified time.
    // Distinct nanoseconds let undo be checked exactly, and AT_SYMLINK_NOFOLLOW stamps the entry
    // itself.
    const struct timespec stamps[2] = {{kJan2001, 123456789}, {kJan2001, 987654321}};
    for (const char* name : {"d", "d/x"})
        ASSERT_EQ(::utimensat(AT_FDCWD, path(name).constData(), stamps, AT_SYMLINK_NOFOLLOW), 0);
    host.settings.applyTimestamps = true;
    host.settings.modified = {4, kJan2010, 0, false};
    AddRow("d", "e");
    // The second row lies inside "d", so both the folder and its child are renamed. Renaming an
    // entry in a folder updates that folder's modified time, so the folder's new time only
    // survives if it is set afterwards.
    AddRow("x", "y", "d");
    Rename();
    for (const char* name : {"e", "e/y"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ModifiedSeconds(path(name)), kJan2010);
    }

    Undo();
    EXPECT_EQ(host.LastStatus(), "上一个更改成功撤销。");
    for (const char* name : {"d", "d/x"}) {
        SCOPED_TRACE(name);
        struct stat info { };
        ASSERT_EQ(::lstat(path(name).constData(), &info), 0);
        // Both the access and modified times must return to their exact seconds and nanoseconds,
        // not just the second.
        EXPECT_EQ(info.st_atim.tv_sec, kJan2001);
        EXPECT_EQ(info.st_atim.tv_nsec, 123456789);
        EXPECT_EQ(info.st_mtim.tv_sec, kJan2001);
        EXPECT_EQ(info.st_mtim.tv_nsec, 987654321);
    }
}

// A symbolic link's row acts on the link: its times change, attributes it cannot hold are
// reported, and the file it points to is left alone.
TEST_F(RenameTest, ASymbolicLinkRowActsOnTheLinkItself)
{
    writeFile("target", "T");
    SetModifiedSeconds(path("target"), kJan2001);
    // The link holds a relative target, so it resolves within the same test folder.
    ASSERT_EQ(::symlink("target", path("link").constData()), 0);
    host.settings.applyTimestamps = true;
    host.settings.modified = {4, kJan2010, 0, false};
    host.settings.applyAttributes = true;
    // The asked attributes cannot all be stored on a link. The row is expected to fail with a
    // message naming a symbolic link, while its time still changes.
    host.settings.attributeChanges = kChangeSetArchive | kChangeSetReadOnly;
    const int row = AddRow("link", "link2");
    Rename();
    struct stat link { };
    // lstat reads the link itself, so this checks the link's own modified time; the target's time
    // and attributes are checked unchanged below.
    ASSERT_EQ(::lstat(path("link2").constData(), &link), 0);
    EXPECT_EQ(link.st_mtim.tv_sec, kJan2010);
    EXPECT_EQ(ModifiedSeconds(path("target")), kJan2001);
    EXPECT_EQ(AttributesOf(path("target")), FileAttribute::Normal);
    EXPECT_EQ(list.GetItemStatus(row) & ItemStatusFailed, uint32_t(ItemStatusFailed));
    EXPECT_TRUE(RowStatusText(row).contains("symbolic link"));
}

// The hidden bit a dot name implies is the name's, not the file's: it neither travels to a new
// name nor is stored by undo.
TEST_F(RenameTest, TheHiddenBitOfADotNameIsNotStored)
{
    writeFile(".a", "A");
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetArchive;
    AddRow(".a", "b");
    Rename();
    // The new name "b" has no dot, so it shows only Archive; the Hidden bit that ".a" implied did
    // not travel with the file.
    EXPECT_EQ(AttributesOf(path("b")), FileAttribute::Archive);
    Undo();
    // After undo the file is ".a" again, and its Hidden bit comes from the dot name alone.
    EXPECT_EQ(AttributesOf(path(".a")), FileAttribute::Hidden);
    char value[16];
    // getxattr failing shows that undo wrote no stored attribute value back onto the file.
    EXPECT_LT(::getxattr(path(".a").constData(), "user.DOSATTRIB", value, sizeof value), 0);
}
