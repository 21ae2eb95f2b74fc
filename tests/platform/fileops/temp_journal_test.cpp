#include "platform/fileops/temp_journal.h"

#include "platform/fileops/file_operations.h"
#include "platform/fileops/fileop_faults.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"
#include "platform/fileops/temp_copy.h"
#include "platform/own_file_steps.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <QStringList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

// A process that is killed while its move to another file system has a temporary copy: while it
// runs its journal is left alone; once it has ended, the next look names the copy, once. A journal
// whose folder is blocked by a file is kept in the spare folder, where the next look finds it.
TEST_F(FileOpsTest, ATemporaryCopyOfAKilledMoveIsNamedOnceItsProcessHasEnded)
{
    const struct {
        const char* what;
        QByteArray journal;
        QByteArray keptIn;
    } cases[] = {
        {"journal in place", "journal", "journal"},
        {"journal blocked", "blocked/journal", "spare"},
    };
    writeFile("blocked", "a file where the journal's folder would be");
    writeFile("a", "content");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree("target");
        makeFolder("target");
        int ready[2];
        int release[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            startTempJournal(path(c.journal), path("spare"));
            QByteArray temp;
            const int error = copyFileToTemp(path("a"), path("target") + '/', CopyDurability::Cached, temp);
            const char done = error == 0 ? 'y' : 'n';
            std::ignore = ::write(ready[1], &done, 1);
            char wait = 0;
            std::ignore = ::read(release[0], &wait, 1);
            ::raise(SIGKILL);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char done = 0;
        ASSERT_EQ(::read(ready[0], &done, 1), 1);
        ASSERT_EQ(done, 'y');
        EXPECT_TRUE(takeLeftTemporaries(path(c.keptIn)).empty()) << "the process still runs";

        ::close(release[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::vector<QByteArray> left = takeLeftTemporaries(path(c.keptIn));
        const QList<QByteArray> inTarget = entries("target");
        ASSERT_EQ(inTarget.size(), 1);
        EXPECT_TRUE(inTarget[0].startsWith(".qmk-" + QByteArray::number(child) + '-'));
        EXPECT_EQ(left, std::vector<QByteArray> {path("target/" + inTarget[0])});
        EXPECT_EQ(readFile("target/" + inTarget[0]), "content");
        EXPECT_TRUE(takeLeftTemporaries(path(c.keptIn)).empty());
        EXPECT_TRUE(entries(c.keptIn).isEmpty());
        ::close(ready[0]);
    }
}

// A process killed after its copy took the new name and before the source went: the next look
// removes the source when the copy is the same to the byte, and keeps it otherwise.
TEST_F(FileOpsTest, AMoveKilledBeforeItsSourceWentIsFinishedWhenTheCopyIsWhole)
{
    struct Case {
        const char* what;
        QByteArray copy;
        QList<QByteArray> left;
    } cases[] = {
        {"whole copy", "content", {"b"}},
        {"other content", "other!!", {"a", "b"}},
        {"copy missing", {}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree("journal");
        removeTree("target");
        makeFolder("journal");
        makeFolder("target");
        writeFile("target/a", "content");
        if (!c.copy.isEmpty())
            writeFile("target/b", c.copy);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            startTempJournal(path("journal"));
            noteMoveBeforeRemoval(path("target/a"), path("target/b"));
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(takeLeftTemporaries(path("journal")).empty());
        EXPECT_EQ(entries("target"), c.left);
        EXPECT_TRUE(entries("journal").isEmpty());
    }
}

// A process killed while an item waited under a temporary name for another spelling of its name:
// the next look gives the item its old name back, or names the temporary when that name was taken.
TEST_F(FileOpsTest, AnItemKilledUnderATemporaryNameGetsItsOldNameBack)
{
    for (const bool takenMeanwhile : {false, true}) {
        SCOPED_TRACE(takenMeanwhile ? "old name taken meanwhile" : "old name free");
        removeTree("journal");
        removeTree("target");
        makeFolder("journal");
        makeFolder("target");
        writeFile("target/Photo", "photo");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            startTempJournal(path("journal"));
            const QByteArray temp = freshTempPath(path("target") + '/');
            noteRespellingUnderTemp(temp, path("target/Photo"));
            (void)::rename(path("target/Photo").constData(), temp.constData());
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (takenMeanwhile)
            writeFile("target/Photo", "new");
        const std::vector<QByteArray> left = takeLeftTemporaries(path("journal"));
        const QList<QByteArray> inTarget = entries("target");
        if (takenMeanwhile) {
            ASSERT_EQ(inTarget.size(), 2);
            EXPECT_EQ(left, std::vector<QByteArray> {path("target/" + inTarget[0])});
            EXPECT_EQ(readFile("target/" + inTarget[0]), "photo");
        } else {
            EXPECT_TRUE(left.empty());
            EXPECT_EQ(inTarget, QList<QByteArray> {"Photo"});
            EXPECT_EQ(readFile("target/Photo"), "photo");
        }
        EXPECT_TRUE(entries("journal").isEmpty());
    }
}

// A journal on a disk that has filled up since it was opened: the move to another file system that it cannot note
// leaves the item where it was and no copy behind, a case-only rename cannot note its temporary name either, and
// the journal's failure is told once, with its path and the reason.
TEST_F(FileOpsTest, AMoveItsJournalCannotNoteKeepsTheItemInPlaceAndTellsWhy)
{
    QString why;
    if (!mountAt("journal", {}, "size=64k", why))
        GTEST_SKIP() << why.toStdString();
    writeFile("a", "content");
    makeFolder("to");
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(results[0]);
        startTempJournal(path("journal"));
        QStringList told;
        SetOwnFileFailureTeller([&told](const QString& file, const QString& reason) { told << file << reason; });
        const QByteArray block(4096, 'x');
        const int fill = ::open(path("journal/fill").constData(), O_WRONLY | O_CREAT, 0600);
        while (::write(fill, block.constData(), size_t(block.size())) > 0) { }
        const ScopedFileOpFaults crossing({.renameCrossesFileSystems = true});
        const PlatformStatus moved = moveItem(path("a"), path("to/a"), ExistingTarget::Keep);
        const int respelling = noteRespellingUnderTemp(path("to/.qmk-1-1-x.tmp"), path("to/A"));
        told << QString::number(moved.code) << QString::number(respelling);
        const QByteArray report = told.join(u'\n').toUtf8();
        std::ignore = ::write(results[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(results[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t size; (size = ::read(results[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size);
    ::close(results[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const QString journal = QString::fromUtf8(path("journal/temporaries-" + QByteArray::number(child)));
    const QString noSpace = systemErrorText(ENOSPC);
    EXPECT_EQ(QString::fromUtf8(report).split(u'\n'),
              (QStringList {journal, noSpace, QString::number(ENOSPC), QString::number(ENOSPC)}));
    EXPECT_EQ(readFile("a"), "content");
    EXPECT_TRUE(entries("to").isEmpty());
    for (const char* record : {"journal/moving-", "journal/respelling-"})
        EXPECT_EQ(readFile(record + QByteArray::number(child)), QByteArray());
}
