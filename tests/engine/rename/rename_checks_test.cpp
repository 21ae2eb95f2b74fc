/*
 * Drives CRenameRun through the scripted host to check what happens before, during and after the
 * walk over the rows. Refusals, and questions answered No, leave the disk and the last run's undo
 * list as they were. Error prompts can ignore, ignore all, or cancel and offer an undo. Preview
 * fills the host's dialog without touching the disk. Manual rename, the summary, number retention
 * and a journal that cannot be kept across file systems are covered as well.
 */
#include "tests/engine/rename/rename_fixture.h"

#include "engine/text/attributes.h"
#include "filelist/model/list_mutex.h"
#include "platform/file_attributes.h"
#include "platform/fileops/temp_journal.h"

#include <QTemporaryDir>

#include <mutex>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status the run leaves when a question asked before the walk is answered No.
const QString kCanceled = QStringLiteral("Rename operation canceled.");

}  // namespace

TEST_F(RenameTest, QuestionsAnsweredNoStopWithNothingChanged)
{
    // Each case changes one setting, names itself for the trace, and gives the start of the one
    // question that setting must raise.
    struct Case {
        const char* what;
        std::function<void(RenameSettings&)> set;
        const char* questionStart;
    } cases[] = {
        {"new created date", [](RenameSettings& s) { s.autoDateMode = 1, s.autoDateSource = 1; },
         "警告：你已经使用了新的创建日期"},
        {"new modified date", [](RenameSettings& s) { s.autoDateMode = 2, s.autoDateSource = 3; },
         "警告：你已经使用了新的修改日期"},
        {"new accessed date", [](RenameSettings& s) { s.autoDateMode = 1, s.autoDateSource = 5; },
         "警告：你已经使用了新的访问日期"},
        {"date taken", [](RenameSettings& s) { s.autoDateMode = 1, s.autoDateSource = 6; },
         "警告：在文件名你已经使用日期拍摄日期"},
        {"overwrite", [](RenameSettings& s) { s.overwriteTargetFiles = true; }, "选项“覆盖/删除现有文件”当前设置。"},
    };
    writeFile("a.txt", "A");
    AddRow("a.txt", "b.txt");
    // Seeds the undo list with one entry, so each refusal can be shown to keep it.
    host.undoList.push_back({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings are restored after each case, so only that case's change raises the question.
        const RenameSettings saved = host.settings;
        c.set(host.settings);
        host.questions.clear();
        host.yesNoAnswers = {false};
        Rename();
        ASSERT_EQ(host.questions.size(), 1);
        EXPECT_TRUE(host.questions[0].startsWith(QString::fromUtf8(c.questionStart)));
        EXPECT_EQ(host.LastStatus(), kCanceled);
        EXPECT_EQ(entries(), QList<QByteArray> {"a.txt"});
        EXPECT_EQ(host.undoList.size(), 1u);  // a refusal before the walk keeps the last run's undo list
        host.settings = saved;
    }
    // With the planned date being assigned, or EXIF read, nothing is asked.
    host.settings.autoDateMode = 1;
    host.settings.autoDateSource = 6;
    host.settings.extractExifData = true;
    host.questions.clear();
    Rename();
    EXPECT_TRUE(host.questions.isEmpty());
    EXPECT_EQ(entries(), QList<QByteArray> {"b.txt"});
}

TEST_F(RenameTest, RefusalsBeforeTheWalk)
{
    writeFile("a.txt", "A");
    AddRow("a.txt", "b.txt");

    // Each gate is switched on, checked and switched off again, so the next check is reached with
    // the earlier gates passing.
    host.settings.scriptError = true;
    Rename();
    EXPECT_EQ(host.messages.back(), "有一个或多个 Javascript 错误。在继续进行重命名之前，请修正错误。");
    host.settings.scriptError = false;

    host.settings.anySelectedAffected = false;
    Rename();
    EXPECT_EQ(host.messages.back(), "没有选择的项目需要重新命名。");
    host.settings.anySelectedAffected = true;

    // With the warning shown, Cancel sets a status, Preview posts the preview command instead of
    // renaming, and Ok goes on.
    host.settings.displayWarningMessage = true;
    host.warnResult = WarnRenameResult::Cancel;
    Rename();
    EXPECT_EQ(host.LastStatus(), "重命名操作已取消");
    host.warnResult = WarnRenameResult::Preview;
    Rename();
    EXPECT_EQ(host.postedCommands, QList<int> {kCommandPreview});
    EXPECT_EQ(entries(), QList<QByteArray> {"a.txt"});

    host.warnResult = WarnRenameResult::Ok;
    Rename();
    EXPECT_EQ(entries(), QList<QByteArray> {"b.txt"});
    // The count 1 comes from the affectedCount that AddRow raised.
    EXPECT_EQ(host.warnTexts.back(), "1 文件和/或文件夹即将被处理。");
}

TEST_F(RenameTest, TheWarningNamesTheAttributeAndTimestampChanges)
{
    host.settings.applyAttributes = true;
    host.settings.attributeChanges = kChangeSetArchive;
    host.settings.applyTimestamps = true;
    host.settings.modified.mode = 1;
    host.settings.accessed.mode = 4;
    host.settings.displayWarningMessage = true;
    // The run is given the settings before ConfirmRename is called directly with a count of 3,
    // which the warning text repeats.
    run->SetSettings(host.settings);
    host.warnResult = WarnRenameResult::Cancel;
    bool previewPressed = true;
    // Even with Cancel the call returns true, and it clears previewPressed, which started true.
    EXPECT_TRUE(run->ConfirmRename(3, previewPressed));
    EXPECT_FALSE(previewPressed);
    EXPECT_EQ(host.warnTexts.back(), "3 文件和/或文件夹即将被处理。\n\nYou have also chosen to update file attributes, "
                                     "modified dates, last accessed dates.");
}

TEST_F(RenameTest, IgnoreIgnoreAllAndCancelInTheErrorPrompt)
{
    // Every fN is renamed onto an existing takenN, so all four renames fail.
    for (int k = 0; k < 4; ++k) {
        writeFile("f" + QByteArray::number(k), "");
        writeFile("taken" + QByteArray::number(k), "");
        AddRow("f" + QByteArray::number(k), "taken" + QString::number(k));
    }
    // There are two answers for four failures: Ignore, then IgnoreAll.
    host.promptAnswers = {ErrorPromptAnswer::Ignore, ErrorPromptAnswer::IgnoreAll};
    Rename();
    EXPECT_EQ(host.prompts.size(), 2);  // Ignore All silenced the last two
    EXPECT_EQ(host.LastStatus(), "0 个项目成功处理。\n\n4 个错误。");

    // Cancel stops the walk and offers to undo what was done.
    writeFile("g0", "G");
    writeFile("g1", "");
    list.DeleteAllRows();
    host.prompts.clear();
    AddRow("g0", "h0");
    // g1 onto taken0 fails after g0 has become h0. Cancel at that prompt leaves f2, which survived
    // the first run's failed rename, unrenamed.
    AddRow("g1", "taken0");
    AddRow("f2", "h2");
    host.promptAnswers = {ErrorPromptAnswer::Cancel};
    host.questions.clear();
    // Yes to the undo question puts h0 back as g0 and empties the undo list.
    host.yesNoAnswers = {true};
    Rename();
    EXPECT_EQ(host.prompts.size(), 1);
    ASSERT_EQ(host.questions.size(), 1);
    EXPECT_EQ(host.questions[0], "你想扭转你的所有过去的修改吗?");
    EXPECT_EQ(readFile("g0"), "G");
    EXPECT_TRUE(exists("f2"));
    EXPECT_TRUE(host.undoList.empty());
}

TEST_F(RenameTest, EscapeHeldWhenTheCommandStartsDoesNotCancel)
{
    for (int k = 0; k < 3; ++k) {
        writeFile("f" + QByteArray::number(k), "");
        AddRow("f" + QByteArray::number(k), "g" + QString::number(k));
    }
    // Escape is reported held for five polls as the command begins. The run waits them out rather
    // than treating the press as a cancel.
    host.keys.escapeHeldForPolls = 5;
    host.keys.escapePressed = true;  // the press that started the hold
    Rename();
    EXPECT_EQ(entries(), (QList<QByteArray> {"g0", "g1", "g2"}));
    EXPECT_GE(host.keys.waits, 5);
    EXPECT_FALSE(host.messages.contains("重命名取消。"));
}

TEST_F(RenameTest, PreviewShowsThePlannedChangesAndLeavesTheUndoListEmpty)
{
    writeFile("a.txt", "A");
    writeFile("b.txt", "B");
    makeFolder("sub");
    AddRow("a.txt", "x.txt");
    // The second row keeps its name but plans an archive attribute and a new location, so its
    // cells show Same and both folders.
    const int second = AddRow("b.txt", "b.txt");
    list.SetItemNewAttributes(second, FileAttribute::Archive);
    list.SetItemNewLocation(second, QFile::decodeName(path("sub")));
    host.undoList.push_back({});
    // A true dialog result makes the preview post the rename command.
    host.previewDialogResult = true;
    run->RunRename(true, false);
    // A preview clears the undo list even though it held an entry.
    EXPECT_TRUE(host.undoList.empty());
    EXPECT_EQ(host.postedCommands, QList<int> {kCommandRename});
    ASSERT_EQ(host.previewRows, 2);
    const QString folder = QFile::decodeName(path({})) + '/';
    EXPECT_EQ(host.previewCells[0], (QStringList {"a.txt", "x.txt", "Name Change", "", ""}));
    EXPECT_EQ(host.previewCells[1], (QStringList {"b.txt", "Same", "Attr. Change - Location Change", folder,
                                                  QFile::decodeName(path("sub")) + '/'}));
    EXPECT_EQ(entries(), (QList<QByteArray> {"a.txt", "b.txt", "sub"}));

    // With no context pointer the callback returns an empty cell, whatever text and flag it is
    // handed.
    QString text = "stale";
    int flag = 7;
    EXPECT_EQ(PreviewCellCallback(text, 0, 0, 0, flag, nullptr), "");
}

TEST_F(RenameTest, PreviewWithAnInvalidNameWarnsAndStillShowsTheDialog)
{
    writeFile("a.txt", "A");
    // The colon is the invalid character; the warning comes first, and the dialog is still filled
    // with the row.
    AddRow("a.txt", "a:b.txt");
    run->RunRename(true, false);
    EXPECT_TRUE(host.messages.back().startsWith("一个或多个文件名包含无效字符。"));
    EXPECT_EQ(host.previewRows, 1);
    EXPECT_TRUE(host.undoList.empty());
}

// The preview's check of the new names serves the window's events while it walks the rows, and holds the rows
// meanwhile as the run does: a command served then cannot remove a row under the walk. Rows another command holds
// end the preview before the check.
TEST_F(RenameTest, PreviewNewNamesCheckServesEventsWithTheRowsHeld)
{
    writeFile("a.txt", "A");
    writeFile("b.txt", "B");
    AddRow("a.txt", "x.txt");
    AddRow("b.txt", "b:c.txt");
    int pumpsBeforeWarning = 0;
    bool rowsFreeInPump = false;
    // Counts only the pumps before the first warning, and records whether any of them could take
    // g_listMutex.
    host.onPump = [&] {
        if (!host.messages.isEmpty())
            return;
        ++pumpsBeforeWarning;
        rowsFreeInPump |= std::unique_lock(g_listMutex, std::try_to_lock).owns_lock();
    };
    run->RunRename(true, false);
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_TRUE(host.messages.front().startsWith("一个或多个文件名包含无效字符。"));
    EXPECT_GE(pumpsBeforeWarning, 1);
    EXPECT_FALSE(rowsFreeInPump);
    host.onPump = nullptr;

    host.messages.clear();
    {
        // Holding g_listMutex here plays a command that holds the rows. The preview then ends with
        // the canceled status, no warning and nothing changed.
        const std::lock_guard held(g_listMutex);
        run->RunRename(true, false);
    }
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(host.statuses.back(), "Rename operation canceled.");
    EXPECT_EQ(entries(), (QList<QByteArray> {"a.txt", "b.txt"}));
}

TEST_F(RenameTest, ManualRenameRenamesTheEditedRowOrPutsItBack)
{
    writeFile("a.txt", "A");
    writeFile("taken.txt", "T");
    AddRow("a.txt", "a.txt");
    // The row is deselected and no selected item is affected, yet finishing the manual edit still
    // renames it.
    list.DeselectRow(0);
    host.settings.anySelectedAffected = false;
    host.settings.displayConfirmationMessage = true;
    run->SetManualRename(0, "typed.txt");
    run->FinishManualRename();
    EXPECT_EQ(readFile("typed.txt"), "A");
    EXPECT_EQ(list.GetItemName(0), "typed.txt");
    EXPECT_TRUE(host.completions.isEmpty());  // no completion dialog for an in-place edit
    // Each finished manual edit asks the host once to recompute the planned names, whether or not
    // the rename succeeded.
    EXPECT_EQ(host.recomputeRequests, 1);

    // taken.txt exists, so the edit is put back: the file keeps its content, the row is unchanged,
    // and its planned name stays typed.txt.
    run->SetManualRename(0, "taken.txt");
    run->FinishManualRename();
    EXPECT_EQ(readFile("taken.txt"), "T");
    EXPECT_FALSE(list.IsItemChanged(0));
    EXPECT_EQ(list.GetItemNewName(0), "typed.txt");
    EXPECT_EQ(host.recomputeRequests, 2);
}

TEST_F(RenameTest, AfterTheWalkTheRunRetainsTheNumberAndShowsTheSummary)
{
    writeFile("a", "");
    AddRow("a", "b");
    host.settings.retainAutonumber = true;
    // With retainAutonumber on, the run hands nextNumber, 42, back to the host after the walk.
    host.settings.nextNumber = 42;
    host.settings.displayConfirmationMessage = true;
    Rename();
    EXPECT_EQ(host.retainedNumber, 42);
    EXPECT_EQ(host.completions, QStringList {"1 个项目成功处理。"});
}

// A journal that cannot be kept is process-wide: the run is tried in a child of its own.
TEST_F(RenameTest, AMoveToAnotherFileSystemWithoutItsJournalIsAskedAboutFirst)
{
    struct stat here { };
    struct stat shm { };
    // Skips unless the test folder and /dev/shm lie on different devices, since only then does the
    // move cross file systems.
    if (::stat(path("").constData(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/qmk-journal-XXXXXX"));
    writeFile("a.txt", "A");
    // A plain file named blocked keeps the journal from being made at blocked/journal.
    writeFile("blocked", "a file where the journal's folder would be");
    list.SetItemNewLocation(AddRow("a.txt", "b.txt"), elsewhere.path() + u'/');
    host.settings.newLocation = elsewhere.path() + u'/';
    const pid_t child = ::fork();
    if (child == 0) {
        startTempJournal(path("blocked/journal"));
        // No must leave a.txt in place with no b.txt at the new location, and Yes must move it.
        // Each time, the one question must name the blocked folder.
        for (const bool answer : {false, true}) {
            host.questions.clear();
            host.yesNoAnswers = {answer};
            Rename();
            // The exit code tells the parent which check failed: 1 for the question, 2 for the
            // outcome on disk.
            if (host.questions.size() != 1 || !host.questions[0].contains(QStringLiteral("cannot be kept"))
                || !host.questions[0].contains(QString::fromUtf8(path("blocked"))))
                ::_exit(1);
            const bool moved = QFile::exists(elsewhere.path() + QStringLiteral("/b.txt"));
            if (moved != answer || QFile::exists(QString::fromUtf8(path("a.txt"))) == answer)
                ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
