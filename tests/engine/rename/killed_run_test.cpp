// A rename through the main window of 5,000 files (QMK_KILL_FILES for more), and its undo, killed at
// seeded random moments: afterwards every file's content is under exactly one name, and every
// temporary name the killed process left is named by the journal that the next start reads. On a
// case-insensitive file system, case-only renames of fewer files, each of which passes through a
// temporary name. QMK_KILL_ROUNDS sets the kills of each half for a long run (default 4),
// QMK_KILL_SEED the first seed (default 1).
#include "child_process.h"
#include "platform/fileops/temp_journal.h"
#include "tests/engine/rename/casefold_mount.h"
#include "tests/platform/fileops/fileops_fixture.h"
#include "tests/support/environment_number.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Where the system allows it (as root), the tmpfs mounts of the test live in a mount namespace of this
// program's own. Made before main, while the process has one thread.
const bool g_privateMounts = [] {
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
           && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

QByteArray Content(int index)
{
    return "content " + QByteArray::number(index);
}

class KilledRunTest : public FileOpsTest {
protected:
    void SetUp() override
    {
        FileOpsTest::SetUp();
        makeFolder("journal");
    }

    void MakeFiles(const QByteArray& folder) const
    {
        for (int index = 0; index < m_files; ++index)
            writeFile(folder + "/f" + QByteArray::number(index).rightJustified(5, '0'), Content(index));
    }

    // Runs the child on `folders` and kills it: during the walk after a seeded number of items, or
    // during the undo after a seeded part of a third of the time the walk took. False when it ended first.
    bool RunAndKill(std::mt19937_64& random, bool duringUndo, const QList<QByteArray>& folders)
    {
        int reports[2];
        EXPECT_EQ(::pipe2(reports, O_CLOEXEC), 0);
        std::vector<QByteArray> arguments;
        arguments.emplace_back(QMK_KILLED_RUN_CHILD);
        if (m_caseOnly)
            arguments.push_back("--case");
        arguments.push_back(path("journal"));
        for (const QByteArray& folder : folders)
            arguments.push_back(path(folder));
        const pid_t child = StartProgram(std::move(arguments), reports[1]);
        ::close(reports[1]);
        const int walkedBeforeKill = std::uniform_int_distribution<int>(0, m_files - 1)(random);
        const double partOfTheWalk = std::uniform_real_distribution<double>(0, 1)(random);
        int walked = 0;
        QElapsedTimer walk;
        qint64 killAt = -1;  // ms since the walk started
        bool killed = false;
        for (;;) {
            const int timeout = killAt < 0 ? -1 : int(qMax<qint64>(0, killAt - walk.elapsed()));
            pollfd wait {reports[0], POLLIN, 0};
            if (::poll(&wait, 1, timeout) == 0) {
                killed = ::kill(child, SIGKILL) == 0;
                break;
            }
            char buffer[4096];
            const ssize_t size = ::read(reports[0], buffer, sizeof buffer);
            if (size <= 0)
                break;
            bool stop = false;
            for (const char report : std::string_view(buffer, size_t(size))) {
                if (report == 'r')
                    walk.start();
                else if (report == '.')
                    stop = stop || (!duringUndo && ++walked > walkedBeforeKill);
                else if (report == 'u' && duringUndo)  // undo takes about a third of the walk's time
                    killAt = qint64(double(walk.elapsed()) * (1 + partOfTheWalk / 3));
            }
            if (stop) {
                killed = ::kill(child, SIGKILL) == 0;
                break;
            }
        }
        ::close(reports[0]);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        if (!killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run ended with " << status;
        }
        return killed && WIFSIGNALED(status);
    }

    // Every content under exactly one name; every temporary announced, then removed as the README
    // tells the user to.
    void CheckEveryContentHasOneName(const QList<QByteArray>& folders)
    {
        const std::vector<QByteArray> announcedList = takeLeftTemporaries(path("journal"));
        const QSet<QByteArray> announced(announcedList.begin(), announcedList.end());
        QHash<QByteArray, QList<QByteArray>> names;  // content -> paths
        for (const QByteArray& folder : folders) {
            for (const QByteArray& name : entries(folder)) {
                const QByteArray full = path(folder + '/' + name);
                if (name.startsWith(".qmk-")) {
                    EXPECT_TRUE(announced.contains(full)) << "not announced: " << full.constData();
                    ::unlink(full.constData());
                    continue;
                }
                names[readFile(folder + '/' + name).value_or(QByteArray())].append(full);
            }
        }
        int wrong = 0;
        for (int index = 0; index < m_files; ++index) {
            const QList<QByteArray> found = names.take(Content(index));
            if (found.size() != 1 && ++wrong <= 5)
                ADD_FAILURE() << Content(index).constData() << " under " << found.size()
                              << " names: " << found.join(' ').constData();
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(names.isEmpty()) << "unknown contents under " << names.begin()->join(' ').constData();
    }

    void KillRounds(const QList<QByteArray>& folders)
    {
        const uint64_t first = EnvironmentNumber("QMK_KILL_SEED", 1);
        const uint64_t rounds = EnvironmentNumber("QMK_KILL_ROUNDS", 4);
        int kills = 0;
        int temporaries = 0;  // found before the next start's look
        for (uint64_t seed = first; seed < first + rounds && !HasFailure(); ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            std::mt19937_64 random(seed);
            const bool duringUndo = seed % 2 == 0;
            kills += RunAndKill(random, duringUndo, folders) ? 1 : 0;
            for (const QByteArray& folder : folders) {
                const QList<QByteArray> names = entries(folder);
                temporaries += int(std::count_if(names.begin(), names.end(),
                                                 [](const QByteArray& name) { return name.startsWith(".qmk-"); }));
            }
            CheckEveryContentHasOneName(folders);
        }
        std::printf("%d of %llu runs killed, %d temporary names left\n", kills, static_cast<unsigned long long>(rounds),
                    temporaries);
    }

    int m_files = int(EnvironmentNumber("QMK_KILL_FILES", 5000));
    bool m_caseOnly = false;
};

}  // namespace

TEST_F(KilledRunTest, RenamesInOneFolderKeepEveryContentUnderOneName)
{
    makeFolder("files");
    MakeFiles("files");
    KillRounds({"files"});
}

TEST_F(KilledRunTest, MovesToAnotherFileSystemKeepEveryContentUnderOneName)
{
    QString why;
    if (!g_privateMounts)
        GTEST_SKIP() << "two file systems need a private mount namespace, which needs the superuser";
    if (!mountAt("one", {}, "size=256m", why) || !mountAt("two", {}, "size=256m", why))
        GTEST_SKIP() << why.toStdString();
    MakeFiles("one");
    KillRounds({"one", "two"});
}

// A name found without regard to letter case costs the test file system a look through the folder,
// so fewer files.
TEST_F(KilledRunTest, CaseOnlyRenamesOnACaseInsensitiveFileSystemKeepEveryContentUnderOneName)
{
    const CasefoldMount mount;
    if (!mount.IsMounted())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    ASSERT_EQ(::symlink(mount.Path().constData(), path("files").constData()), 0);
    m_files = 300;
    m_caseOnly = true;
    MakeFiles("files");
    KillRounds({"files"});
}
