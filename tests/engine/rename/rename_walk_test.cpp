/*
 * Tests of the rename walk, run through the RenameTest fixture. Each test writes files under the
 * fixture's folder, adds rows that pair an old name with a new one (optionally in a subfolder),
 * sets host settings and calls Rename(). It then checks the disk through entries() and readFile(),
 * each row through the list, and what the host recorded: prompts, questions, messages, status
 * lines, progress calls and the undo history. Host and list state carry over between the passes of
 * one test, so the tests clear prompts, rows or history themselves when a pass must be judged
 * alone.
 */
#include "hostile_files.h"
#include "tests/engine/rename/rename_fixture.h"

#include "platform/fileops/fileop_faults.h"
#include "platform/fileops/system_error_text.h"
#include "tests/engine/rename/list_rows.h"

#include <QElapsedTimer>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

TEST_F(RenameTest, RenamesRowsAndReportsThemInTheRowsAndTheHistory)
{
    writeFile("a.txt", "A");
    writeFile("b.txt", "B");
    const int first = AddRow("a.txt", "x.txt");
    const int second = AddRow("b.txt", "y.txt");
    Rename();
    EXPECT_EQ(entries(), (QList<QByteArray> {"x.txt", "y.txt"}));
    EXPECT_EQ(list.GetItemName(first), "x.txt");
    EXPECT_EQ(list.GetItemNameBytes(second), "y.txt");
    EXPECT_EQ(RowStatusText(first), "OK");
    EXPECT_EQ(list.GetItemStatus(second), uint32_t(ItemStatusDone));
    // The history has one entry per renamed row, in the order the rows were walked, with full old
    // and new paths.
    ASSERT_EQ(host.undoList.size(), 2u);
    EXPECT_EQ(host.undoList[0].oldPath, path("a.txt"));
    EXPECT_EQ(host.undoList[0].newPath, path("x.txt"));
    EXPECT_EQ(host.LastStatus(), "2 个项目成功处理。");
    EXPECT_EQ(run->GetProcessedCount(), 2);
}

TEST_F(RenameTest, CaseOnlyRenameWithOverwriteDeletesNothing)
{
    writeFile("photo.JPG", "upper");
    host.settings.overwriteTargetFiles = true;
    // Only one file exists here, so the new spelling is the source itself and must not be taken
    // for a target to delete.
    AddRow("photo.JPG", "photo.jpg");
    Rename();
    EXPECT_EQ(entries(), QList<QByteArray> {"photo.jpg"});
    EXPECT_EQ(readFile("photo.jpg"), "upper");

    // On a file system that tells the names apart, the other letter case is another file: kept.
    writeFile("notes.TXT", "upper");
    writeFile("notes.txt", "lower");
    // History and rows are reset so the second pass is judged on its own.
    host.undoList.clear();
    list.DeleteAllRows();
    AddRow("notes.TXT", "notes.txt");
    // Overwrite is still on from above, yet the case-only rename must leave notes.txt alone: the
    // row fails with one "already exists" prompt.
    Rename();
    EXPECT_EQ(readFile("notes.TXT"), "upper");
    EXPECT_EQ(readFile("notes.txt"), "lower");
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].contains("already exists"));
}

TEST_F(RenameTest, OverwriteReplacesAnUnrelatedTargetInOneStep)
{
    writeFile("new.txt", "new");
    writeFile("old.txt", "old");
    host.settings.overwriteTargetFiles = true;
    AddRow("new.txt", "old.txt");
    Rename();
    EXPECT_EQ(entries(), QList<QByteArray> {"old.txt"});
    EXPECT_EQ(readFile("old.txt"), "new");
    EXPECT_TRUE(host.prompts.isEmpty());
}

TEST_F(RenameTest, DuplicateNamesGetANumberOnlyWithPreventDuplicates)
{
    for (const bool prevent : {true, false}) {
        SCOPED_TRACE(prevent);
        // Each pass rebuilds folder d and resets the rows, prompts and setting, so neither pass
        // sees the other's files.
        removeTree("d");
        makeFolder("d");
        writeFile("d/one.txt", "1");
        writeFile("d/two.txt", "2");
        list.DeleteAllRows();
        host.prompts.clear();
        host.settings.preventDuplicates = prevent;
        AddRow("one.txt", "a.txt", "d");
        // The second row wants the name the first row has just taken.
        const int second = AddRow("two.txt", "a.txt", "d");
        Rename();
        if (prevent) {
            EXPECT_EQ(entries("d"), (QList<QByteArray> {"a.txt", "a_1.txt"}));
            EXPECT_EQ(readFile("d/a_1.txt"), "2");
            // The number is written back into the row, both as its new name and as its current
            // name.
            EXPECT_EQ(list.GetItemNewName(second), "a_1.txt");
            EXPECT_EQ(list.GetItemName(second), "a_1.txt");
            EXPECT_TRUE(host.prompts.isEmpty());
        } else {
            EXPECT_EQ(entries("d"), (QList<QByteArray> {"a.txt", "two.txt"}));
            ASSERT_EQ(host.prompts.size(), 1);
            EXPECT_EQ(host.prompts[0], "Item '" + QFile::decodeName(path("d/two.txt"))
                                           + "' could not be renamed.\nTarget item '"
                                           + QFile::decodeName(path("d/a.txt"))
                                           + "' already exists. To prevent duplicate names, enable the option 'Prevent "
                                             "Duplicates'.\n\nIgnore this error and continue processing?");
            // A failed row's status text is the error prefix followed by the system text for
            // EEXIST.
            EXPECT_EQ(RowStatusText(second), "错误 " + systemErrorText(EEXIST));
            EXPECT_EQ(list.GetItemStatus(second), uint32_t(ItemStatusFailed));
            EXPECT_EQ(host.LastStatus(), "1 个项目成功处理。\n\n1 个错误。");
        }
    }
}

TEST_F(RenameTest, NinetyNineOccupiedCandidatesFailAsAlreadyExisting)
{
    // a.txt and a_1.txt through a_99.txt are taken, so every candidate up to 99 is refused; no
    // a_100.txt is tried, the source stays and the prompt names a_99.txt, the last candidate.
    writeFile("a.txt", "taken");
    for (int k = 1; k <= 99; ++k)
        writeFile("a_" + QByteArray::number(k) + ".txt", "taken");
    writeFile("src.txt", "mine");
    host.settings.preventDuplicates = true;
    const int row = AddRow("src.txt", "a.txt");
    Rename();
    EXPECT_TRUE(exists("src.txt"));
    EXPECT_FALSE(exists("a_100.txt"));
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].contains(QFile::decodeName(path("a_99.txt")) + "' already exists"));
    EXPECT_EQ(list.GetItemStatus(row), uint32_t(ItemStatusFailed));
}

TEST_F(RenameTest, ReverseOrderRenamesTheLastSelectedRowFirst)
{
    writeFile("1", "");
    writeFile("2", "");
    writeFile("3", "");
    AddRow("1", "one");
    AddRow("2", "two");
    AddRow("3", "three");
    host.settings.reverseOrder = true;
    Rename();
    ASSERT_EQ(host.undoList.size(), 3u);
    // With reverse order the last added row ("3") is walked first, so it heads the history.
    EXPECT_EQ(host.undoList[0].oldPath, path("3"));
    EXPECT_EQ(host.undoList[2].oldPath, path("1"));
}

TEST_F(RenameTest, SwapAndChainWithOverwriteLoseNoContent)
{
    writeFile("a", "A");
    writeFile("b", "B");
    writeFile("c", "C");
    host.settings.overwriteTargetFiles = true;
    host.settings.preventDuplicates = true;
    AddRow("a", "b");  // a swap: b has still to move away when a wants its name
    AddRow("b", "a");
    AddRow("c", "a");  // "a" now holds b's content, put there by this run
    Rename();
    // Trace: a→b finds b still to be moved by this run, so it takes b_1; b→a then finds a free;
    // c→a finds a holding b's content put there by this run, so it takes a_1 instead of replacing
    // it.
    EXPECT_EQ(entries(), (QList<QByteArray> {"a", "a_1", "b_1"}));
    EXPECT_EQ(readFile("b_1"), "A");
    EXPECT_EQ(readFile("a"), "B");
    EXPECT_EQ(readFile("a_1"), "C");

    // A chain in the order that frees each name first replaces nothing and needs no numbers.
    removeTree({});
    // The whole tree is removed and the base fixture's set-up is run again for a fresh folder.
    FileOpsTest::SetUp();
    writeFile("x", "X");
    writeFile("y", "Y");
    list.DeleteAllRows();
    host.settings.preventDuplicates = false;
    // Reverse order walks y→z first, freeing y before x→y.
    host.settings.reverseOrder = true;
    AddRow("x", "y");
    AddRow("y", "z");
    Rename();
    EXPECT_EQ(entries(), (QList<QByteArray> {"y", "z"}));
    EXPECT_EQ(readFile("y"), "X");
    EXPECT_EQ(readFile("z"), "Y");

    // In the other order the first link finds its name still wanted and fails instead.
    list.DeleteAllRows();
    host.settings.reverseOrder = false;
    AddRow("y", "z");
    AddRow("z", "w");
    Rename();
    EXPECT_EQ(readFile("y"), "X");
    EXPECT_EQ(readFile("w"), "Y");
    // Prompts were not cleared after the chain above, so one prompt in all also shows that chain
    // raised none.
    EXPECT_EQ(host.prompts.size(), 1);
}

TEST_F(RenameTest, FolderRenameCarriesLaterItemsInsideItButNotInASibling)
{
    makeFolder("P");
    makeFolder("P/a");
    makeFolder("P/a/sub");
    makeFolder("P/ab");
    writeFile("P/a/sub/x.txt", "x");
    writeFile("P/ab/y.txt", "y");
    // Rows for the items inside P/a still name the folder by its old path.
    AddRow("a", "z", "P");
    AddRow("x.txt", "x2.txt", "P/a/sub");
    AddRow("y.txt", "y2.txt", "P/ab");
    Rename();
    // The folder rename is applied to later rows inside it, but not to P/ab, whose path only
    // shares the start "P/a".
    EXPECT_EQ(readFile("P/z/sub/x2.txt"), "x");
    EXPECT_EQ(readFile("P/ab/y2.txt"), "y");
    EXPECT_TRUE(host.prompts.isEmpty());
    ASSERT_EQ(host.undoList.size(), 3u);
    // The history records the item where it stood when renamed, under the folder's new name.
    EXPECT_EQ(host.undoList[1].oldPath, path("P/z/sub/x.txt"));
}

TEST_F(RenameTest, SubPathNamesCreateFoldersOnlyWhenAllowed)
{
    writeFile("a.txt", "A");
    list.SetAllowSubfolderNames(true);
    host.settings.allowFolderCreation = true;
    // With subfolder names allowed, backslashes in the new name act as folder separators and the
    // missing folders are made.
    AddRow("a.txt", "new\\deeper\\a.txt");
    Rename();
    EXPECT_EQ(readFile("new/deeper/a.txt"), "A");
    // A question is put to the host before folders are created, and the run ends with a message.
    ASSERT_FALSE(host.questions.isEmpty());
    EXPECT_TRUE(host.questions.back().startsWith("将在重命名操作和文件重新组织的过程中创建新文件夹"));
    EXPECT_EQ(host.messages.back(),
              "某些文件夹已重命名：如果要刷新文件夹树和文件列表以反映这些更改，请使用 CTRL + F5。");
}

TEST_F(RenameTest, NamesThatWouldLeaveTheirFolderNeverReachTheDisk)
{
    writeFile("a.txt", "A");
    list.SetAllowSubfolderNames(true);
    host.settings.allowFolderCreation = true;
    for (const QString& name :
         {QStringLiteral("..\\a.txt"), QStringLiteral("x\\..\\..\\a.txt"), QStringLiteral("x\\\\a")}) {
        list.DeleteAllRows();
        // Messages are cleared each pass so messages[0] is this pass's refusal.
        host.messages.clear();
        AddRow("a.txt", name);
        Rename();
        EXPECT_EQ(entries(), QList<QByteArray> {"a.txt"}) << name.toStdString();
        ASSERT_FALSE(host.messages.isEmpty());
        EXPECT_TRUE(
            host.messages[0].startsWith("一个或多个文件名包含无效字符。 Windows 文件名中的以下字符无效：/:*?\"<>|"));
    }
}

TEST_F(RenameTest, NewLocationMovesOrCopiesFilesAndCreatesFolders)
{
    makeFolder("src");
    makeFolder("src/folder");
    writeFile("src/a.txt", "A");
    host.settings.newLocation = QFile::decodeName(path("out/deep"));  // no trailing separator
    const int fileRow = AddRow("a.txt", "a.txt", "src");
    const int folderRow = AddRow("folder", "folder", "src");
    list.SetItemNewLocation(fileRow, host.settings.newLocation);  // as the preview plans it
    list.SetItemNewLocation(folderRow, host.settings.newLocation);
    Rename();
    EXPECT_EQ(readFile("out/deep/a.txt"), "A");
    EXPECT_FALSE(exists("src/a.txt"));
    EXPECT_TRUE(exists("out/deep/folder"));
    // A folder row at a New Location makes a new folder there and leaves the source folder in
    // place, recorded as FolderCreated.
    EXPECT_TRUE(exists("src/folder"));  // a folder is made there, not moved
    EXPECT_EQ(list.GetItemName(folderRow), "folder");
    ASSERT_EQ(host.undoList.size(), 2u);
    EXPECT_EQ(host.undoList[1].kind, RenameHistoryKind::FolderCreated);

    removeTree("out");
    writeFile("src/b.txt", "B");
    list.DeleteAllRows();
    host.settings.copyNotMove = true;
    // The row's new location is set as the preview would; with copyNotMove the file is copied and
    // renamed, and the source stays.
    list.SetItemNewLocation(AddRow("b.txt", "c.txt", "src"), host.settings.newLocation);
    Rename();
    EXPECT_EQ(readFile("out/deep/c.txt"), "B");
    EXPECT_EQ(readFile("src/b.txt"), "B");
    // undoList was not cleared after the first run, yet only the copy is expected in it.
    ASSERT_EQ(host.undoList.size(), 1u);
    EXPECT_EQ(host.undoList[0].kind, RenameHistoryKind::Copied);
}

// A link row acts on the link, when copied as when moved: the copy points where the link points.
TEST_F(RenameTest, ACopiedLinkRowGivesALinkToTheSameTarget)
{
    writeFile("a.txt", "A");
    // A chain of links: "Link 1" points at link0, which points at a.txt.
    ASSERT_EQ(::symlink("a.txt", path("link0").constData()), 0);
    ASSERT_EQ(::symlink("link0", path("Link 1").constData()), 0);
    host.settings.copyNotMove = true;
    list.SetItemNewLocation(AddRow("Link 1", "Link 1"), QFile::decodeName(path("out")) + '/');
    Rename();
    // The buffer starts zeroed and readlink gets one byte less than its size, so the returned
    // target is always terminated for EXPECT_STREQ.
    char target[16] = {};
    // The copy's own target is "link0" (5 bytes), not the file at the end of the chain.
    EXPECT_EQ(::readlink(path("out/Link 1").constData(), target, sizeof target - 1), 5);
    EXPECT_STREQ(target, "link0");
    ASSERT_EQ(host.undoList.size(), 1u);
    EXPECT_EQ(host.undoList[0].kind, RenameHistoryKind::Copied);
}

TEST_F(RenameTest, CrossFileSystemMoveWithAFailedCopyLeavesNoPartialFile)
{
    writeFile("big.bin", QByteArray(100000, 'x'));
    FileOpFaults faults;
    // The faults make the rename report a cross-file-system move and the copy fail with ENOSPC
    // after 4096 bytes; they stay in force while `scoped` lives.
    faults.renameCrossesFileSystems = true;
    faults.copyFailsAfterBytes = 4096;
    faults.copyError = ENOSPC;
    const ScopedFileOpFaults scoped(faults);
    const int row = AddRow("big.bin", "moved.bin");
    Rename();
    // The partly written target must be gone and the 100000-byte source whole.
    EXPECT_EQ(entries(), QList<QByteArray> {"big.bin"});
    EXPECT_EQ(readFile("big.bin")->size(), 100000);
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].contains("\nError: " + systemErrorText(ENOSPC)));
    EXPECT_EQ(RowStatusText(row), "错误 " + systemErrorText(ENOSPC));
    // A failed move adds nothing to the history.
    EXPECT_TRUE(host.undoList.empty());

    // Replacing a target is one step: when the copy fails, the old target is still whole.
    writeFile("moved.bin", "old");
    host.settings.overwriteTargetFiles = true;
    // The same row is still in the list and is walked again, now with a target to replace.
    Rename();
    EXPECT_EQ(entries(), (QList<QByteArray> {"big.bin", "moved.bin"}));
    EXPECT_EQ(readFile("moved.bin"), "old");
}

TEST_F(RenameTest, AReadOnlyFolderReportsAccessDenied)
{
    makeFolder("locked");
    writeFile("locked/a.txt", "A");
    // The test folder is opened to others so the unprivileged run can reach "locked", whose mode
    // 0555 forbids changes to its entries.
    ASSERT_EQ(::chmod(path({}).constData(), 0755), 0);
    ASSERT_EQ(::chmod(path("locked").constData(), 0555), 0);
    AddRow("a.txt", "b.txt", "locked");
    // The walk runs without the superuser's rights, which would ignore the folder's mode.
    const int outcome = runUnprivileged([this] {
        Rename();
        // The checks on host and list are made inside the lambda and folded into its result: 0
        // only if exactly one prompt carried the EACCES text and row 0 failed.
        const bool reported = host.prompts.size() == 1 && host.prompts[0].contains(systemErrorText(EACCES))
                              && list.GetItemStatus(0) == ItemStatusFailed;
        return reported ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(entries("locked"), QList<QByteArray> {"a.txt"});
}

// A rename that changes no attributes or times leaves unread what the listing left unread, and a done row
// keeps no status text of its own: a run over many rows costs their moves and little more.
TEST_F(RenameTest, APlainRenameReadsNoFactsOfItsRowsAndStoresNoStatusText)
{
    writeFile("a.txt", "A");
    // The row is appended already planned, and affectedCount is raised by hand to count it.
    const int row = AppendPlannedRow(list, path({}), "a.txt", QStringLiteral("b.txt"), true);
    ++host.settings.affectedCount;
    Rename();
    EXPECT_EQ(entries(), QList<QByteArray> {"b.txt"});
    // Facts read by the run would show the size it found; read only now, they show the new one.
    writeFile("b.txt", "BBB");
    EXPECT_EQ(list.GetItemSize(row), 3u);
    // A done row holds no extra record; its "OK" text needs none.
    EXPECT_EQ(list.GetRecord(row)->extras, nullptr);
    EXPECT_EQ(RowStatusText(row), "OK");

    // Undo still takes the rename back without facts read by the run.
    Undo();
    EXPECT_EQ(entries(), QList<QByteArray> {"a.txt"});
}

// The count in the status line and the popup is set at most every 100 ms, not for every few items, while
// the popup is kept alive after every item.
TEST_F(RenameTest, TheProgressCountIsSetAtMostEveryHundredMilliseconds)
{
    constexpr int kItems = 200;
    for (int k = 0; k < kItems; ++k) {
        writeFile("f" + QByteArray::number(k), "");
        AddRow("f" + QByteArray::number(k), "g" + QString::number(k));
    }
    // The walk's first pump outlasts 100 ms, as a slow item would, so the next item shows its count.
    bool slowed = false;
    host.onPump = [this, &slowed] {
        // std::exchange sets `slowed` and returns its old value, so only the first pump after the
        // progress popup opened is slowed.
        if (host.progressStarts == 0 || std::exchange(slowed, true))
            return;
        QElapsedTimer item;
        item.start();
        // Busy wait of 110 ms, longer than the 100 ms interval, so the next item sets a count.
        while (item.elapsed() < 110) { }
    };
    QElapsedTimer run;
    run.start();
    Rename();
    const qint64 runMs = run.elapsed();
    ASSERT_FALSE(host.progressTexts.isEmpty());
    // The first count text has three words; its number lies strictly between 0 and 200, so it was
    // set mid-run, not only at the end.
    const QStringList firstCount = host.progressTexts.first().split(u' ');
    ASSERT_EQ(firstCount.size(), 3);
    EXPECT_EQ(firstCount[0], "已处理");
    EXPECT_GT(firstCount[1].toInt(), 0);
    EXPECT_LT(firstCount[1].toInt(), kItems);
    // At most one count per 100 ms of the run, plus one: a run of 250 ms allows 3.
    EXPECT_LE(host.progressTexts.size(), runMs / 100 + 1);
    // Each count also went to the status line, in the same order.
    EXPECT_EQ(host.statuses.filter("已处理"), host.progressTexts);
    EXPECT_EQ(host.progressStarts, 1);
    // The popup is updated once per item, 200 times, though its count text changes far less often.
    EXPECT_EQ(host.progressUpdates, kItems);
    EXPECT_EQ(host.progressCloses, 1);
}

// A failed rename in a run of plain renames is asked about once every rename before it is recorded
// and before any after it is made; Cancel takes back exactly those before it.
TEST_F(RenameTest, AFailurePromptSeesTheRenamesBeforeItAndNoneAfterIt)
{
    constexpr int kItems = 12;
    constexpr int kTaken = 7;
    QMap<QByteArray, QByteArray> before;
    QMap<QByteArray, QByteArray> expectedAtPrompt;
    for (int k = 0; k < kItems; ++k) {
        const QByteArray name = "f" + QByteArray::number(k);
        writeFile(name, name);
        AddRow(name, "g" + QString::number(k));
        before.insert(name, name);
        // At the prompt rows 0 to 6 are renamed (g0…g6 hold f0…f6's content) while f7 and later
        // are untouched.
        expectedAtPrompt.insert(k < kTaken ? "g" + QByteArray::number(k) : name, name);
    }
    // g7 is taken beforehand, so the eighth row fails with EEXIST.
    writeFile("g" + QByteArray::number(kTaken), "taken");
    before.insert("g" + QByteArray::number(kTaken), "taken");
    expectedAtPrompt.insert("g" + QByteArray::number(kTaken), "taken");
    QMap<QByteArray, QByteArray> atPrompt;
    size_t historyAtPrompt = 0;
    QStringList statusesAtPrompt;
    QString progressAtPrompt;
    host.onPrompt = [&] {
        // QList::value gives an empty string for index -1 when no count was set yet.
        progressAtPrompt = host.progressTexts.value(host.progressTexts.size() - 1);
        atPrompt = Tree();
        historyAtPrompt = host.undoList.size();
        for (int row = 0; row < kItems; ++row)
            statusesAtPrompt.push_back(RowStatusText(row));
    };
    // Cancel answers the one prompt.
    host.promptAnswers = {ErrorPromptAnswer::Cancel};
    Rename();
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_EQ(atPrompt, expectedAtPrompt);
    EXPECT_EQ(historyAtPrompt, size_t(kTaken));
    EXPECT_EQ(progressAtPrompt, QStringLiteral("已处理 %1 文件...").arg(kTaken));
    for (int row = 0; row < kItems; ++row) {
        if (row < kTaken)
            EXPECT_EQ(statusesAtPrompt[row], "OK") << row;
        else if (row == kTaken)
            EXPECT_EQ(statusesAtPrompt[row], "错误 " + systemErrorText(EEXIST));
        else
            EXPECT_EQ(statusesAtPrompt[row], "") << row;
    }
    // After Cancel the tree matches the start, g7 still "taken": the seven renames were taken
    // back.
    EXPECT_EQ(Tree(), before);
}

// The run does what was confirmed: rows that leave the selection while it walks, and so drop their plan
// in the list, are renamed all the same.
TEST_F(RenameTest, RowsThatLeaveTheSelectionDuringTheWalkAreRenamedAsPlanned)
{
    for (int k = 0; k < 3; ++k) {
        writeFile("f" + QByteArray::number(k), "");
        AddRow("f" + QByteArray::number(k), "g" + QString::number(k));
    }
    host.onPump = [this] {
        // Once the first rename is recorded, every pump clears the whole selection.
        if (!host.undoList.empty())
            list.SelectAllRows(false);
    };
    Rename();
    EXPECT_EQ(entries(), (QList<QByteArray> {"g0", "g1", "g2"}));
    EXPECT_EQ(host.undoList.size(), 3U);
}

TEST_F(RenameTest, TheActivityLogHasALineForEveryRenameFailureAndUndo)
{
    // The log goes to Quillmark/Quillmark.log under the folder this variable names; it is unset
    // before the checks so later tests do not inherit it.
    qputenv("QMK_DOCUMENTS_DIR", path({}));
    writeFile("a", "");
    writeFile("c", "");
    writeFile("taken", "");
    host.settings.logActivity = true;
    AddRow("a", "b");
    // This row fails because "taken" exists, giving the log its prompt line.
    AddRow("c", "taken");
    Rename();
    Undo();
    qunsetenv("QMK_DOCUMENTS_DIR");
    const QStringList lines =
        QString::fromUtf8(readFile("Quillmark/Quillmark.log").value_or(QByteArray())).split(u'\n', Qt::SkipEmptyParts);
    const QString a = QFile::decodeName(path("a"));
    const QString b = QFile::decodeName(path("b"));
    // The log keeps one event a line: the prompt's line breaks are escaped within it.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" - Renamed \"" + a + "\" to \"" + b + "\""));
    // The multi-line prompt is one log line, so contains() and endsWith() check parts of a single
    // line.
    EXPECT_TRUE(lines[1].contains(" - Item '" + QFile::decodeName(path("c")) + "' could not be renamed."));
    EXPECT_TRUE(lines[1].contains("Target item '" + QFile::decodeName(path("taken")) + "' already exists."));
    EXPECT_TRUE(lines[1].endsWith("Ignore this error and continue processing?"));
    EXPECT_TRUE(lines[2].endsWith(" - UNDO! Renamed \"" + b + "\" back to \"" + a + "\""));
}

// A FIFO or a link to /dev/zero in place of the log is refused, said once, and the run goes on.
TEST_F(RenameTest, ActivityLogThatIsNoRegularFileIsReportedAndNotWaitedOn)
{
    for (const HostileFileCase& c : kHostileFiles) {
        // Each hostile kind gets its own documents folder, named after the case, so no case meets
        // another's planted file.
        const QByteArray folder = QByteArray(c.name) + "-docs";
        ASSERT_EQ(::mkdir(path(folder).constData(), 0700), 0);
        ASSERT_EQ(::mkdir(path(folder + "/Quillmark").constData(), 0700), 0);
        const QString log = QFile::decodeName(path(folder + "/Quillmark/Quillmark.log"));
        // PlantHostileFile puts the hostile kind where the log file would be.
        ASSERT_TRUE(PlantHostileFile(c.kind, log)) << c;
        qputenv("QMK_DOCUMENTS_DIR", path(folder));
        writeFile(QByteArray(c.name) + "-old", "");
        host.settings.logActivity = true;
        host.messages.clear();
        AddRow(QByteArray(c.name) + "-old", QString::fromLatin1(c.name) + QStringLiteral("-new"));
        Rename();
        qunsetenv("QMK_DOCUMENTS_DIR");
        // Exactly one message per case, and the rename is still made.
        EXPECT_EQ(host.messages, QStringList {"File " + log + " could not be opened. It is not a regular file."}) << c;
        EXPECT_TRUE(readFile(QByteArray(c.name) + "-new").has_value()) << c;
    }
}
