#include "platform/fileops/temp_journal.h"

#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/temp_copy.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include <csignal>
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
