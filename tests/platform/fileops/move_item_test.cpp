/*
 * Checks moveItem, which renames a file or folder to a new path under ExistingTarget::Keep or
 * Replace. Each test sets up entries, calls moveItem, and checks the status code, its text and
 * isNameConflict. It then checks contents and listings to prove what moved and what stayed. Cases
 * cover names that are not UTF-8, taken names, read-only and folder targets, one entry under two
 * spellings, hard links, a file system without the no-replace flag (through ScopedFileOpFaults),
 * bad arguments, and a folder the caller may not write.
 */
#include "platform/fileops/file_operations.h"
#include "platform/fileops/fileop_faults.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text a refused move for a taken name carries.
const QString kAlreadyExists = QStringLiteral("Cannot create a file when that file already exists.");

using MoveItemTest = FileOpsTest;

TEST_F(MoveItemTest, MovesFileAndFolderToFreeNames)
{
    writeFile("a.txt", "alpha");
    makeFolder("dir");
    writeFile("dir/inner", "inner");
    makeFolder("other");

    EXPECT_TRUE(moveItem(path("a.txt"), path("other/b.txt"), ExistingTarget::Keep).ok());
    EXPECT_TRUE(moveItem(path("dir"), path("renamed"), ExistingTarget::Keep).ok());

    EXPECT_EQ(readFile("other/b.txt"), QByteArray("alpha"));
    EXPECT_EQ(readFile("renamed/inner"), QByteArray("inner"));
    EXPECT_EQ(entries(), (QList<QByteArray> {"other", "renamed"}));
}

TEST_F(MoveItemTest, NamesThatAreNotUtf8AreMovedAsBytes)
{
    // A lone 0xE9 byte is not valid UTF-8, and neither name is decoded on the way.
    writeFile("caf\xe9", "latin-1");
    EXPECT_TRUE(moveItem(path("caf\xe9"), path("\xff\xfe"), ExistingTarget::Keep).ok());
    EXPECT_EQ(readFile("\xff\xfe"), QByteArray("latin-1"));
    EXPECT_FALSE(exists("caf\xe9"));
}

TEST_F(MoveItemTest, TakenNameIsConflictUnlessReplaceIsAllowed)
{
    struct Case {
        ExistingTarget existing;
        bool moved;
    };
    // Each round writes both files afresh and unlinks them at the end, so the Replace round starts
    // like the Keep round.
    for (const Case& c : {Case {ExistingTarget::Keep, false}, Case {ExistingTarget::Replace, true}}) {
        writeFile("a", "source");
        writeFile("b", "target");
        const PlatformStatus status = moveItem(path("a"), path("b"), c.existing);
        EXPECT_EQ(status.ok(), c.moved);
        EXPECT_EQ(isNameConflict(status), !c.moved);
        // A successful move carries an empty text.
        EXPECT_EQ(status.text, c.moved ? QString() : kAlreadyExists);
        EXPECT_EQ(exists("a"), !c.moved);
        EXPECT_EQ(readFile("b"), QByteArray(c.moved ? "source" : "target"));
        ::unlink(path("a").constData());
        ::unlink(path("b").constData());
    }
}

TEST_F(MoveItemTest, ReplaceKeepsReadOnlyFilesAndFolders)
{
    writeFile("a", "source");
    writeFile("readonly", "keep me", 0444);
    makeFolder("folder");
    makeFolder("empty");
    makeFolder("sourcefolder");

    // Even with Replace, a read-only file, a folder under a file's move, and an empty folder under
    // a folder's move all count as name conflicts, and nothing moves.
    EXPECT_TRUE(isNameConflict(moveItem(path("a"), path("readonly"), ExistingTarget::Replace)));
    EXPECT_TRUE(isNameConflict(moveItem(path("a"), path("folder"), ExistingTarget::Replace)));
    EXPECT_TRUE(isNameConflict(moveItem(path("sourcefolder"), path("empty"), ExistingTarget::Replace)));

    EXPECT_EQ(readFile("readonly"), QByteArray("keep me"));
    EXPECT_EQ(readFile("a"), QByteArray("source"));
    EXPECT_EQ(entries(), (QList<QByteArray> {"a", "empty", "folder", "readonly", "sourcefolder"}));
}

// Another spelling of the same entry behaves as a case-only rename on a case-insensitive file
// system: the target name is the source itself, which must never count as taken or be deleted.
TEST_F(MoveItemTest, SameEntryUnderAnotherSpellingIsRenamedNotDeleted)
{
    makeFolder("sub");
    for (ExistingTarget existing : {ExistingTarget::Keep, ExistingTarget::Replace}) {
        writeFile("photo.JPG", "pixels");
        // Both target spellings resolve to the source entry itself. Keep must not see a conflict
        // there, and Replace must not delete the file, as the content check shows.
        EXPECT_TRUE(moveItem(path("photo.JPG"), path("sub/../photo.JPG"), existing).ok());
        EXPECT_TRUE(moveItem(path("photo.JPG"), path("./photo.JPG"), existing).ok());
        EXPECT_EQ(readFile("photo.JPG"), QByteArray("pixels"));
        EXPECT_EQ(entries(), (QList<QByteArray> {"photo.JPG", "sub"}));
        ::unlink(path("photo.JPG").constData());
    }
}

// Two links of one file are two names: the target's is kept unless replacing is allowed, and
// replacing drops only the source's name, never the content.
TEST_F(MoveItemTest, SecondHardLinkAsTargetIsANameOfItsOwn)
{
    struct Case {
        ExistingTarget existing;
        int error;
        QList<QByteArray> names;
    };
    // Keep gives EEXIST and leaves both names; Replace drops only "a", and "b" keeps the shared
    // content.
    for (const Case& c : {Case {ExistingTarget::Keep, EEXIST, {"a", "b"}}, Case {ExistingTarget::Replace, 0, {"b"}}}) {
        writeFile("a", "shared");
        ASSERT_EQ(::link(path("a").constData(), path("b").constData()), 0);

        EXPECT_EQ(moveItem(path("a"), path("b"), c.existing).code, c.error);

        EXPECT_EQ(entries(), c.names);
        EXPECT_EQ(readFile("b"), QByteArray("shared"));
        ::unlink(path("a").constData());
        ::unlink(path("b").constData());
    }
}

// NFS and some FUSE file systems refuse the no-replace flag; taken names must still be kept.
TEST_F(MoveItemTest, FileSystemWithoutNoReplaceStillKeepsTakenNames)
{
    // The fault lasts for the scope of faults, so every move in this test runs without the flags.
    const ScopedFileOpFaults faults({.renameFlagsUnsupported = true});
    writeFile("a", "source");
    writeFile("b", "target");

    // Without the no-replace flag, Keep must still refuse the taken name "b".
    EXPECT_TRUE(isNameConflict(moveItem(path("a"), path("b"), ExistingTarget::Keep)));
    // A move onto the same entry by another spelling still succeeds and keeps "a".
    EXPECT_TRUE(moveItem(path("a"), path("./a"), ExistingTarget::Replace).ok());
    EXPECT_TRUE(moveItem(path("a"), path("c"), ExistingTarget::Keep).ok());
    EXPECT_EQ(readFile("b"), QByteArray("target"));
    // Only after "b" was shown intact does Replace overwrite it with "source".
    EXPECT_TRUE(moveItem(path("c"), path("b"), ExistingTarget::Replace).ok());

    EXPECT_EQ(entries(), QList<QByteArray> {"b"});
    EXPECT_EQ(readFile("b"), QByteArray("source"));
}

TEST_F(MoveItemTest, BadArgumentsAndMissingItemsChangeNothing)
{
    writeFile("a", "x");
    struct Case {
        QByteArray from;
        QByteArray to;
        int error;
        QString text;
    };
    // Replace is used so that no refusal comes from a taken name. An embedded NUL and an empty
    // target give EINVAL, and a target below the file "a" gives ENOTDIR.
    const Case cases[] = {
        {path("missing"), path("b"), ENOENT, "The system cannot find the file specified."},
        {path("a"), path("no/such/folder/b"), ENOENT, "The system cannot find the file specified."},
        {path("a"), QByteArray(path("b") + '\0' + "c"), EINVAL, "The parameter is incorrect."},
        {path("a"), QByteArray(), EINVAL, "The parameter is incorrect."},
        {path("a"), path("a/b"), ENOTDIR, "The system cannot find the path specified."},
    };
    for (const Case& c : cases) {
        const PlatformStatus status = moveItem(c.from, c.to, ExistingTarget::Replace);
        EXPECT_EQ(status.code, c.error) << c.to.constData();
        EXPECT_EQ(status.text, c.text);
    }
    EXPECT_EQ(entries(), QList<QByteArray> {"a"});
}

TEST_F(MoveItemTest, ReadOnlyFolderRefusesAndKeepsBothFiles)
{
    // The test folder is opened to everyone so the unprivileged child can reach it. "locked" at
    // 0555 forbids removing "a", and "b" at 0666 is writable, so the refusal can come only from
    // the folder.
    ASSERT_EQ(::chmod(path({}).constData(), 0777), 0);
    makeFolder("locked");
    writeFile("locked/a", "source");
    writeFile("b", "target");
    ASSERT_EQ(::chmod(path("locked").constData(), 0555), 0);
    ASSERT_EQ(::chmod(path("b").constData(), 0666), 0);

    const QByteArray from = path("locked/a");
    const QByteArray to = path("b");
    // The child's exit status carries moveItem's code, and EACCES fits in its 8 bits.
    const int error = runUnprivileged([&] { return moveItem(from, to, ExistingTarget::Replace).code; });

    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(readFile("locked/a"), QByteArray("source"));
    EXPECT_EQ(readFile("b"), QByteArray("target"));
}

}  // namespace
