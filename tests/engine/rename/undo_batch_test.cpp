/*
 * Tests of the undo script: the text BuildUndoBatch makes from a rename history, the script the
 * run writes to the path the host gives, and what a real shell does when it runs that script. The
 * fixture tests rename real files first, then check that running the script gives back every name
 * and content and removes the folders the run made.
 */
#include "tests/engine/rename/rename_fixture.h"

#include "engine/rename/undo_batch.h"
#include "tests/engine/rename/undo_script_run.h"

#include <QProcess>

#include <algorithm>

#include <sys/stat.h>

TEST(UndoBatch, ShellScriptTakesMovesBackNewestFirst)
{
    // History is oldest first: 1→2 was recorded after 2→3.
    RenameHistoryList history(5);
    history[0] = {"/p/2.jpg", "/p/3.jpg", false, 0, 0, 0, 0, RenameHistoryKind::Moved};
    history[1] = {"/p/1.jpg", "/p/2.jpg", false, 0, 0, 0, 0, RenameHistoryKind::Moved};
    history[2] = {"/p/attr.txt", "", false, 0, 0, 0, 0, RenameHistoryKind::AttributesOnly};
    history[3] = {"/p/c.txt", "/q/c.txt", false, 0, 0, 0, 0, RenameHistoryKind::Copied};
    history[4] = {"/p/it's.txt", "/q/新 $x.txt", false, 0, 0, 0, 0, RenameHistoryKind::Moved};
    // Moves are undone newest first, so 2.jpg goes back to 1.jpg before 3.jpg takes the name
    // 2.jpg. Attribute-only and copied entries give no line. Each path is single-quoted, a quote
    // written as '\''. -- stops names read as options, and -n keeps mv from replacing anything.
    EXPECT_EQ(BuildUndoBatch(history), QStringLiteral("#!/bin/sh\n"
                                                      "# Quillmark- UNDO 批处理文件\n"
                                                      "#\n"
                                                      "mv -n -- '/q/新 $x.txt' '/p/it'\\''s.txt'\n"
                                                      "mv -n -- '/p/2.jpg' '/p/1.jpg'\n"
                                                      "mv -n -- '/p/3.jpg' '/p/2.jpg'\n"
                                                      "echo 'Operation complete!'\n")
                                           .toUtf8());
}

// Names that a shell would split, expand or read as options unless every byte stays quoted.
TEST_F(RenameTest, UndoBatchRunByTheShellPutsEveryNameBack)
{
    // The folder name itself holds a quote, a dollar and backticks, so paths are quoted as a
    // whole, not just the file names.
    const QByteArray folder = "it's $HOME `id`";
    makeFolder(folder);
    const QList<QByteArray> names = {
        "two  spaces", "it's",   "say \"hi\"", "$HOME",        "`touch pwned`", "$(touch pwned)",
        "line\nbreak", "star *", "-rf",        "--help",       "back\\slash",   "\xff\xfe not utf-8",
        "trailing\n",  "'",      "a'\\''b",    "semi;colon &", "~tilde",        "!bang",
    };
    for (int i = 0; i < names.size(); ++i) {
        writeFile(folder + '/' + names[i], names[i]);
        AddRow(names[i], QStringLiteral("renamed %1").arg(i), folder);
    }
    Rename();
    // All 18 items were renamed, none kept its name.
    ASSERT_EQ(entries(folder).size(), names.size());
    ASSERT_FALSE(entries(folder).contains(names[0]));

    // This is the path the host gives when the run asks where to save the script; it must come out
    // executable.
    host.undoBatchPath = QFile::decodeName(path("undo.sh"));
    run->WriteUndoBatch();
    ASSERT_EQ(host.LastStatus(), "批处理文件创建成功。");
    struct stat info { };
    ASSERT_EQ(::stat(path("undo.sh").constData(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);

    QProcess shell;
    // The shell runs inside the renamed folder, so a substitution that ran would make a file there
    // and break the entry comparison below.
    shell.setWorkingDirectory(QFile::decodeName(path(folder)));
    shell.start(QStringLiteral("/bin/sh"), {QFile::decodeName(path("undo.sh"))});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_EQ(shell.readAllStandardOutput(), "Operation complete!\n");

    // Sorted comparison: exactly the original names come back, none extra, each with its own
    // content.
    QList<QByteArray> expected = names;
    std::sort(expected.begin(), expected.end());
    QList<QByteArray> found = entries(folder);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    for (const QByteArray& name : names)
        EXPECT_EQ(readFile(folder + '/' + name), name);
}

TEST_F(RenameTest, UndoBatchCancelledOrUnwritableIsReported)
{
    writeFile("a", "");
    AddRow("a", "b");
    Rename();

    // No path was set, so the write is cancelled.
    run->WriteUndoBatch();
    EXPECT_EQ(host.LastStatus(), "批处理文件创建被取消");

    // A path in a missing folder: no new status line, a message instead, and the history stays.
    host.undoBatchPath = QFile::decodeName(path("missing/undo.sh"));
    const int statuses = host.statuses.size();
    run->WriteUndoBatch();
    EXPECT_EQ(host.statuses.size(), statuses);
    EXPECT_FALSE(host.messages.isEmpty());
    EXPECT_EQ(host.undoList.size(), 1u);
}

// Items moved into folders, by a sub-path name or a New Location, go back where they were, and the
// folders the run made go once empty, whichever shell runs the script.
TEST_F(RenameTest, UndoScriptPutsMovedItemsBackAndRemovesTheFoldersTheRunMade)
{
    // The same run and script are checked under sh and dash.
    for (const QByteArray shell : {"sh", "dash"}) {
        SCOPED_TRACE(shell.constData());
        makeFolder("src");
        makeFolder("src/f1");
        writeFile("src/x_a.txt", "A");
        writeFile("src/b.txt", "B");
        writeFile("src/Photo.JPG", "P");
        const QMap<QByteArray, QByteArray> before = Tree();
        host.settings.allowFolderCreation = true;
        list.SetAllowSubfolderNames(true);
        // A sub-path name that makes src/x, a case-only rename, then a file move and a folder made
        // at the New Location.
        AddRow("x_a.txt", QStringLiteral("x\\a.txt"), "src");
        AddRow("Photo.JPG", QStringLiteral("photo.jpg"), "src");
        const QString location = QFile::decodeName(path("out/deep")) + '/';
        list.SetItemNewLocation(AddRow("b.txt", QStringLiteral("c.txt"), "src"), location);
        list.SetItemNewLocation(AddRow("f1", QStringLiteral("f1"), "src"), location);
        Rename();
        ASSERT_EQ(Tree(), (QMap<QByteArray, QByteArray> {{"out", "/"},
                                                         {"out/deep", "/"},
                                                         {"out/deep/c.txt", "B"},
                                                         {"out/deep/f1", "/"},
                                                         {"src", "/"},
                                                         {"src/f1", "/"},
                                                         {"src/photo.jpg", "P"},
                                                         {"src/x", "/"},
                                                         {"src/x/a.txt", "A"}}));

        QByteArray output;
        // After the script the tree equals the start: out, out/deep and src/x are removed, while
        // src/f1 is left.
        EXPECT_EQ(RunUndoScript(shell, BuildUndoBatch(host.undoList), &output), 0);
        EXPECT_EQ(output, "Operation complete!\n");
        EXPECT_EQ(Tree(), before);
        // Files, rows, history and the affected count are reset for the next shell.
        removeTree("src");
        list.DeleteAllRows();
        host.undoList.clear();
        host.settings.affectedCount = 0;
    }
}
