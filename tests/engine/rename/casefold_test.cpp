// The run on a file system that finds names without regard to letter case and gives each spelling
// of a name an inode number of its own, so that the numbers cannot tell one entry from another.
#include "engine/rename/rename_run.h"
#include "engine/rename/undo_batch.h"
#include "filelist/model/shell_list_model.h"
#include "platform/fileops/fileop_faults.h"
#include "tests/engine/rename/casefold_mount.h"
#include "tests/engine/rename/fake_rename_host.h"
#include "tests/engine/rename/list_rows.h"
#include "tests/engine/rename/undo_script_run.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

class CasefoldRenameTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!m_mount.IsMounted())
            GTEST_SKIP() << "FUSE cannot be mounted here";
        host.settings.displayWarningMessage = false;
        host.settings.displayConfirmationMessage = false;
        host.settings.anySelectedAffected = true;
    }

    QString Path(const QString& name) const { return QFile::decodeName(m_mount.Path()) + u'/' + name; }
    void WriteFile(const QString& name, const QByteArray& content) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray ReadFile(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QStringList Names(const QString& folder = {}) const
    {
        return QDir(folder.isEmpty() ? Path({}) : Path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void AddRow(const QByteArray& name, const QString& newName)
    {
        AppendPlannedRow(list, m_mount.Path(), name, newName);
        ++host.settings.affectedCount;
    }

    CasefoldMount m_mount;
    FakeRenameHost host;
    CShellListModel list;
};

}  // namespace

// The new spelling reaches the item's own entry, which a direct rename would leave as it was.
TEST_F(CasefoldRenameTest, CaseOnlyRenamesOfAFileAndAFolderTakeTheNewSpellingAndUndoGivesTheOldBack)
{
    WriteFile(QStringLiteral("photo.JPG"), "photo");
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Album"))));
    WriteFile(QStringLiteral("Album/inside"), "inside");
    host.settings.overwriteTargetFiles = true;  // a case-only rename never replaces anything
    AddRow("photo.JPG", QStringLiteral("photo.jpg"));
    AddRow("Album", QStringLiteral("album"));
    CRenameRun(host, list).RunRename(false, false);
    EXPECT_TRUE(host.prompts.isEmpty()) << host.prompts.join(u'\n').toStdString();
    EXPECT_EQ(Names(), (QStringList {QStringLiteral("album"), QStringLiteral("photo.jpg")}));
    EXPECT_EQ(ReadFile(QStringLiteral("photo.jpg")), "photo");
    EXPECT_EQ(ReadFile(QStringLiteral("album/inside")), "inside");

    host.yesNoAnswers.push_back(true);
    CRenameRun(host, list).UndoRenames();
    EXPECT_TRUE(host.undoList.empty());
    EXPECT_EQ(Names(), (QStringList {QStringLiteral("Album"), QStringLiteral("photo.JPG")}));
}

// The target set aside for a replacing move across file systems comes back, when the move fails,
// under the spelling its folder listed, not under the one the new name asked for.
TEST_F(CasefoldRenameTest, AFailedReplaceGivesTheOldTargetBackUnderItsOwnSpelling)
{
    WriteFile(QStringLiteral("a"), "mover");
    WriteFile(QStringLiteral("B.TXT"), "old target");
    host.settings.overwriteTargetFiles = true;
    AddRow("a", QStringLiteral("b.txt"));
    FileOpFaults faults;
    faults.renameCrossesFileSystems = true;
    faults.renameFlagsUnsupported = true;  // no swap: the old target is renamed aside
    faults.sourceRemovalError = EPERM;
    {
        const ScopedFileOpFaults forced(faults);
        CRenameRun(host, list).RunRename(false, false);
    }
    EXPECT_EQ(host.prompts.size(), 1);
    EXPECT_EQ(Names(), (QStringList {QStringLiteral("B.TXT"), QStringLiteral("a")}));
    EXPECT_EQ(ReadFile(QStringLiteral("B.TXT")), "old target");
    EXPECT_EQ(ReadFile(QStringLiteral("a")), "mover");
}

// A target whose folder part differs from the listed folder only in letter case reaches the item's
// own entry: through a New Location and through a new name holding a sub-path. Neither is a taken
// name, neither gets a numbered name, and undo takes both back.
TEST_F(CasefoldRenameTest, ACaseOnlyRenameThroughAnotherSpellingOfItsFolderIsNoTakenName)
{
    struct Case {
        bool overwrite;
        bool preventDuplicates;
    };
    for (const Case& settings : {Case {false, false}, Case {false, true}, Case {true, false}, Case {true, true}}) {
        const QString folder = QStringLiteral("o%1p%2").arg(settings.overwrite).arg(settings.preventDuplicates);
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(QDir().mkpath(Path(folder + QStringLiteral("/Sub"))));
        WriteFile(folder + QStringLiteral("/Sub/a.txt"), "a");
        WriteFile(folder + QStringLiteral("/Sub/b.txt"), "b");
        FakeRenameHost run;
        run.settings = host.settings;
        run.settings.overwriteTargetFiles = settings.overwrite;
        run.settings.preventDuplicates = settings.preventDuplicates;
        run.settings.allowFolderCreation = true;
        run.settings.affectedCount = 2;
        CShellListModel rows;
        rows.SetAllowSubfolderNames(true);
        const QByteArray listed = QFile::encodeName(Path(folder + QStringLiteral("/Sub")));
        rows.SetItemNewLocation(AppendPlannedRow(rows, listed, "a.txt", QStringLiteral("A.txt")),
                                Path(folder + QStringLiteral("/SUB/")));
        rows.SetItemNewLocation(AppendPlannedRow(rows, listed, "b.txt", QStringLiteral("SUB\\B.txt")),
                                Path(folder + u'/'));
        CRenameRun(run, rows).RunRename(false, false);
        EXPECT_TRUE(run.prompts.isEmpty()) << run.prompts.join(u'\n').toStdString();
        EXPECT_EQ(Names(folder), QStringList {QStringLiteral("Sub")});
        EXPECT_EQ(Names(folder + QStringLiteral("/Sub")),
                  (QStringList {QStringLiteral("A.txt"), QStringLiteral("B.txt")}));
        EXPECT_EQ(ReadFile(folder + QStringLiteral("/Sub/A.txt")), "a");
        EXPECT_EQ(ReadFile(folder + QStringLiteral("/Sub/B.txt")), "b");

        run.yesNoAnswers = {true};
        CRenameRun(run, rows).UndoRenames();
        EXPECT_TRUE(run.undoList.empty());
        EXPECT_EQ(Names(folder + QStringLiteral("/Sub")),
                  (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    }
}

// A new name that moves the item into "sub\" where the folder is "SUB" lands in "SUB"; the row then
// names the path its folder lists.
TEST_F(CasefoldRenameTest, ARowMovedIntoAnotherSpellingOfAFolderShowsTheListedFolder)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("SUB"))));
    WriteFile(QStringLiteral("x.txt"), "x");
    host.settings.allowFolderCreation = true;
    list.SetAllowSubfolderNames(true);
    AddRow("x.txt", QStringLiteral("sub\\x.txt"));
    CRenameRun(host, list).RunRename(false, false);
    EXPECT_TRUE(host.prompts.isEmpty()) << host.prompts.join(u'\n').toStdString();
    EXPECT_EQ(Names(), QStringList {QStringLiteral("SUB")});
    EXPECT_EQ(ReadFile(QStringLiteral("SUB/x.txt")), "x");
    EXPECT_EQ(list.GetItemName(0), QStringLiteral("SUB\\x.txt"));
    EXPECT_EQ(list.GetItemNameBytes(0), "SUB/x.txt");
}

// The share's server stops before the run, so that its first rename hangs while the window's events are
// served. A cancel then (Escape, or the window closing) ends the run once the share answers that rename: it
// alone is made and booked, and nothing after it is done. Commands reached meanwhile are refused.
TEST_F(CasefoldRenameTest, ACancelWhileARenameHangsEndsTheRunOnceTheShareAnswersIt)
{
    struct Case {
        const char* name;
        bool close;
    };
    for (const Case& c : {Case {"Escape", false}, Case {"closing the window", true}}) {
        SCOPED_TRACE(c.name);
        FakeRenameHost run;
        run.settings = host.settings;
        CShellListModel rows;
        const QByteArray prefix = c.close ? "c" : "e";
        for (int k = 0; k < 4; ++k) {
            const QByteArray name = prefix + "f" + QByteArray::number(k);
            WriteFile(QString::fromLatin1(name), name);
            AppendPlannedRow(rows, m_mount.Path(), name, QString::fromLatin1(prefix) + u'g' + QString::number(k));
            ++run.settings.affectedCount;
        }
        CRenameRun renameRun(run, rows);
        bool cancelled = false;
        bool answered = false;
        run.onPump = [&] {
            EXPECT_TRUE(renameRun.IsBusy());
            renameRun.UndoRenames();
            renameRun.RunRename(false, false);
            if (cancelled && !answered)
                answered = m_mount.SetServerStopped(false);
            if (cancelled || !m_mount.ThisProcessWaitsOnIt())
                return;
            cancelled = true;
            if (c.close)
                run.closeRequested = true;
            else
                run.keys.escapePressAtPoll = run.keys.pressPolls + 1;
        };
        ASSERT_TRUE(m_mount.SetServerStopped(true));
        renameRun.RunRename(false, false);
        ASSERT_TRUE(answered);
        EXPECT_EQ(Names().filter(QString::fromLatin1(prefix)),
                  QStringList({prefix + "f1", prefix + "f2", prefix + "f3", prefix + "g0"}));
        ASSERT_EQ(run.undoList.size(), 1u);
        EXPECT_EQ(run.undoList[0].newPath, m_mount.Path() + '/' + prefix + "g0");
        EXPECT_EQ(rows.GetCellText(0, ColStatus), "OK");
        for (int row = 1; row < 4; ++row)
            EXPECT_EQ(rows.GetCellText(row, ColStatus), "") << row;
        EXPECT_EQ(run.messages.contains("重命名取消。"), !c.close);
        EXPECT_EQ(run.LastStatus(), "1 个项目成功处理。");
        EXPECT_FALSE(renameRun.IsBusy());
    }
}

// The same for the undo: Escape while its first rename back hangs ends it once the share answers; the older
// entries stay as the run left them, and a second undo finishes the work.
TEST_F(CasefoldRenameTest, EscapeWhileAnUndoHangsEndsItOnceTheShareAnswersAndASecondUndoFinishes)
{
    for (int k = 0; k < 4; ++k) {
        WriteFile(QStringLiteral("f%1").arg(k), "F");
        AddRow("f" + QByteArray::number(k), QStringLiteral("g%1").arg(k));
    }
    CRenameRun run(host, list);
    run.RunRename(false, false);
    ASSERT_EQ(Names(), (QStringList {"g0", "g1", "g2", "g3"}));

    bool cancelled = false;
    bool answered = false;
    host.onPump = [&] {
        if (cancelled && !answered)
            answered = m_mount.SetServerStopped(false);
        if (!cancelled && m_mount.ThisProcessWaitsOnIt()) {
            cancelled = true;
            host.keys.escapePressAtPoll = host.keys.pressPolls + 1;
        }
    };
    ASSERT_TRUE(m_mount.SetServerStopped(true));
    const int progressStarts = host.progressStarts;
    run.UndoRenames();
    ASSERT_TRUE(answered);
    EXPECT_EQ(Names(), (QStringList {"f3", "g0", "g1", "g2"}));
    ASSERT_EQ(host.undoList.size(), 3u);
    EXPECT_EQ(host.undoList[2].newPath, m_mount.Path() + "/g2");
    EXPECT_EQ(host.LastStatus(), "撤销已取消：1 个项目已撤销，3 个项目留在撤销列表中。");
    EXPECT_EQ(host.progressStarts, progressStarts + 1);
    EXPECT_EQ(host.progressCloses, host.progressStarts);

    host.onPump = nullptr;
    run.UndoRenames();
    EXPECT_EQ(Names(), (QStringList {"f0", "f1", "f2", "f3"}));
    EXPECT_TRUE(host.undoList.empty());
    EXPECT_EQ(host.LastStatus(), "上一个更改成功撤销。");
}

// The former spelling counts as taken by the item itself, so the script goes through another name.
TEST_F(CasefoldRenameTest, TheUndoScriptTakesBackCaseOnlyRenames)
{
    for (const QByteArray shell : {"sh", "dash"}) {
        SCOPED_TRACE(shell.constData());
        WriteFile(QStringLiteral("Photo.JPG"), "photo");
        WriteFile(QStringLiteral("IMG_A.JPG"), "img");
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Album"))));
        AddRow("Photo.JPG", QStringLiteral("photo.jpg"));
        AddRow("IMG_A.JPG", QStringLiteral("img_a.jpg"));
        AddRow("Album", QStringLiteral("ALBUM"));
        CRenameRun(host, list).RunRename(false, false);
        ASSERT_EQ(Names(),
                  (QStringList {QStringLiteral("ALBUM"), QStringLiteral("img_a.jpg"), QStringLiteral("photo.jpg")}));

        QByteArray output;
        EXPECT_EQ(RunUndoScript(shell, BuildUndoBatch(host.undoList), &output), 0);
        EXPECT_EQ(output, "Operation complete!\n");
        EXPECT_EQ(Names(),
                  (QStringList {QStringLiteral("Album"), QStringLiteral("IMG_A.JPG"), QStringLiteral("Photo.JPG")}));
        EXPECT_EQ(ReadFile(QStringLiteral("Photo.JPG")), "photo");
        EXPECT_EQ(ReadFile(QStringLiteral("IMG_A.JPG")), "img");
        for (const QString& name : Names())
            QDir(Path(name)).removeRecursively() || QFile::remove(Path(name));
        list.DeleteAllRows();
        host.undoList.clear();
        host.settings.affectedCount = 0;
    }
}

// Where the disk keeps modified times in two-second steps, the row shows the time it holds.
TEST(TwoSecondTimesTest, TheRowShowsTheTimeTheDiskHolds)
{
    const CasefoldMount mount(true);
    if (!mount.IsMounted())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    QFile file(QFile::decodeName(mount.Path() + "/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FakeRenameHost host;
    CShellListModel list;
    host.settings.displayWarningMessage = false;
    host.settings.displayConfirmationMessage = false;
    host.settings.anySelectedAffected = true;
    host.settings.affectedCount = 1;
    host.settings.applyTimestamps = true;
    constexpr int64_t kOddSecond = 1262304001;
    host.settings.modified = {4, kOddSecond, 0, false};
    const int row = AppendPlannedRow(list, mount.Path(), "a.txt", QStringLiteral("b.txt"));
    list.SetItemNewModified(row, kOddSecond);
    CRenameRun(host, list).RunRename(false, false);
    struct stat info { };
    ASSERT_EQ(::stat((mount.Path() + "/b.txt").constData(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, kOddSecond - 1);
    EXPECT_EQ(list.GetItemModified(row), kOddSecond - 1);
}
