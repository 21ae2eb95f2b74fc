// A rename through the main window of 5,000 files (QMK_KILL_FILES for more), and its undo, killed at
// seeded random moments: afterwards every file's content is under exactly one name, and every
// temporary name the killed process left is named by the journal that the next start reads. On a
// case-insensitive file system, case-only renames of fewer files, each of which passes through a
// temporary name. With its journal's folder blocked, a move to another file system asks first and keeps
// its notes in the spare journal. With "Log Activity" on, the log holds whole lines only and misses
// at most the lines of the renames the README says a kill can lose. QMK_KILL_ROUNDS sets the kills of
// each half for a long run (default 4), QMK_KILL_SEED the first seed (default 1).
#include "child_process.h"
#include "platform/fileops/temp_journal.h"
#include "tests/engine/rename/casefold_mount.h"
#include "tests/platform/fileops/fileops_fixture.h"
#include "tests/support/environment_number.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sched.h>
#include <string_view>
#include <sys/inotify.h>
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

// The lines a kill may cost the activity log, as the README states them.
constexpr int kLogLinesAKillMayLose = 4600;

class KilledRunTest : public FileOpsTest {
protected:
    void SetUp() override
    {
        FileOpsTest::SetUp();
        makeFolder("journal");
    }

    QByteArray Content(int index) const { return "content " + QByteArray::number(index) + QByteArray(m_padding, ' '); }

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
        if (!m_spare.isEmpty())
            arguments.insert(arguments.end(), {"--spare", path(m_spare)});
        if (m_log)
            arguments.insert(arguments.end(), {"--log", path("documents")});
        arguments.push_back(path(m_journal));
        for (const QByteArray& folder : folders)
            arguments.push_back(path(folder));
        const pid_t child = StartProgram(std::move(arguments), reports[1]);
        ::close(reports[1]);
        const int walkedBeforeKill =
            std::uniform_int_distribution<int>(0, std::max(1, int(m_files * m_walkKilledWithin)) - 1)(random);
        const double partOfTheWalk = std::uniform_real_distribution<double>(0, 1)(random);
        int walked = 0;
        QElapsedTimer walk;
        qint64 killAt = -1;  // ms since the walk started
        bool killed = false;
        bool undoing = false;
        m_askedBeforeUndo = 0;
        const int temporaries = m_walkKilledInACopy ? WatchForTemporaries(folders) : -1;
        int copiesBeforeKill = walkedBeforeKill;
        for (;;) {
            const int timeout = killAt < 0 ? -1 : int(qMax<qint64>(0, killAt - walk.elapsed()));
            pollfd waits[2] {{reports[0], POLLIN, 0}, {temporaries, POLLIN, 0}};
            if (::poll(waits, temporaries < 0 ? 1 : 2, timeout) == 0
                || (waits[1].revents != 0 && (copiesBeforeKill -= TemporariesMade(temporaries)) < 0)) {
                killed = ::kill(child, SIGKILL) == 0;
                break;
            }
            if (waits[0].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t size = ::read(reports[0], buffer, sizeof buffer);
            if (size <= 0)
                break;
            bool stop = false;
            for (const char report : std::string_view(buffer, size_t(size))) {
                if (report == 'r')
                    walk.start();
                else if (report == '.')
                    stop = stop || (!duringUndo && !m_walkKilledInACopy && ++walked > walkedBeforeKill);
                else if (report == 'q')
                    m_askedBeforeUndo += undoing ? 0 : 1;
                else if (report == 'u')
                    undoing = true;
                if (report == 'u' && duringUndo)  // undo takes about a third of the walk's time
                    killAt = qint64(double(walk.elapsed()) * (1 + partOfTheWalk / 3));
            }
            if (stop) {
                killed = ::kill(child, SIGKILL) == 0;
                break;
            }
        }
        ::close(reports[0]);
        if (temporaries >= 0)
            ::close(temporaries);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        if (!killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run ended with " << status;
        }
        return killed && WIFSIGNALED(status);
    }

    // An inotify descriptor told of every name made in `folders`.
    int WatchForTemporaries(const QList<QByteArray>& folders) const
    {
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        EXPECT_GE(watch, 0);
        for (const QByteArray& folder : folders)
            EXPECT_GE(::inotify_add_watch(watch, path(folder).constData(), IN_CREATE), 0);
        return watch;
    }

    // How many temporary names the events waiting on `watch` tell of.
    static int TemporariesMade(int watch)
    {
        alignas(inotify_event) char buffer[4096];
        int made = 0;
        for (ssize_t size; (size = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                made += event->len > 0 && std::string_view(event->name).starts_with(".qmk-") ? 1 : 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return made;
    }

    // Every content under exactly one name; every temporary announced, then removed as the README
    // tells the user to.
    void CheckEveryContentHasOneName(const QList<QByteArray>& folders)
    {
        // The next start looks in both journal folders.
        QSet<QByteArray> announced;
        for (const QByteArray& journal : {m_journal, m_spare}) {
            if (journal.isEmpty())
                continue;
            const std::vector<QByteArray> left = takeLeftTemporaries(path(journal));
            announced.unite(QSet<QByteArray>(left.begin(), left.end()));
            m_announcedIn[journal] += int(left.size());
        }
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
                ADD_FAILURE() << Content(index).trimmed().constData() << " under " << found.size()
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
            const bool duringUndo = m_undoKilled && seed % 2 == 0;
            const QList<QByteArray> before = entries(folders[0]);
            if (m_log)
                removeTree("documents");
            const bool killed = RunAndKill(random, duringUndo, folders);
            kills += killed ? 1 : 0;
            EXPECT_EQ(m_askedBeforeUndo, m_questionsExpected);
            if (m_log)
                CheckLog(folders[0], before, killed ? (duringUndo ? Stop::InUndo : Stop::InRun) : Stop::None);
            for (const QByteArray& folder : folders) {
                const QList<QByteArray> names = entries(folder);
                temporaries += int(std::count_if(names.begin(), names.end(),
                                                 [](const QByteArray& name) { return name.startsWith(".qmk-"); }));
            }
            CheckEveryContentHasOneName(folders);
        }
        std::printf("%d of %llu runs killed, %d temporary names left\n", kills, static_cast<unsigned long long>(rounds),
                    temporaries);
        if (m_log)
            std::printf("at most %d log lines lost\n", m_mostLinesLost);
    }

    // With the log on, one folder renamed from the letter most of its names start with: every line is whole and
    // names a rename of this run, and the renames on disk that have no line are no more than a kill may lose.
    enum class Stop { InRun, InUndo, None };
    void CheckLog(const QByteArray& folder, const QList<QByteArray>& before, Stop stop)
    {
        const std::optional<QByteArray> log = readFile("documents/Quillmark/Quillmark.log");
        ASSERT_TRUE(log.has_value());
        EXPECT_TRUE(log->isEmpty() || log->endsWith('\n')) << "a torn last line: " << log->right(80).constData();
        const auto fs =
            std::count_if(before.begin(), before.end(), [](const QByteArray& name) { return name[0] == 'f'; });
        const QString from = fs * 2 >= before.size() ? QStringLiteral("f") : QStringLiteral("g");
        const QString to = from == u'f' ? QStringLiteral("g") : QStringLiteral("f");
        const QString at = QRegularExpression::escape(QString::fromUtf8(path(folder)));
        const QRegularExpression renamedLine(
            QStringLiteral("^.+ - (UNDO! )?Renamed \"%1/([fg])(\\d{5})\" (?:back )?to \"%1/([fg])(\\d{5})\"$").arg(at));
        const QList<QByteArray> after = entries(folder);
        const QSet<QByteArray> now(after.begin(), after.end());
        int lines[2] = {};  // the run's, the undo's
        for (const QByteArray& line : log->split('\n')) {
            if (line.isEmpty())
                continue;
            const QRegularExpressionMatch match = renamedLine.match(QString::fromUtf8(line));
            const bool undo = match.hasMatch() && !match.captured(1).isEmpty();
            if (!match.hasMatch() || match.captured(2) != (undo ? to : from) || match.captured(4) != (undo ? from : to)
                || match.captured(3) != match.captured(5) || !before.contains((from + match.captured(3)).toUtf8())) {
                ADD_FAILURE() << "not a line of this run: " << line.constData();
                return;
            }
            ++lines[undo ? 1 : 0];
        }
        int renamed = 0;  // on disk
        int turnedBack = 0;
        for (const QByteArray& name : before) {
            if (name[0] == from[0]) {
                renamed += now.contains(name) ? 0 : 1;
                turnedBack += now.contains(name) ? 1 : 0;
            }
        }
        const int fromCount = int(fs * 2 >= before.size() ? fs : before.size() - fs);
        const int done = stop == Stop::InRun ? renamed : fromCount + turnedBack;
        const int lost = done - lines[0] - lines[1];
        EXPECT_GE(lost, 0);
        if (stop == Stop::None) {
            EXPECT_EQ(lost, 0) << "a run that ended lost lines";
        }
        EXPECT_LE(lost, kLogLinesAKillMayLose) << done << " renames on disk";
        m_mostLinesLost = std::max(m_mostLinesLost, lost);
    }

    int m_files = int(EnvironmentNumber("QMK_KILL_FILES", 5000));
    // A walk is killed once the window has told this part of the items done, at most; its count may stop short of
    // the walk's end, which the run then reaches.
    double m_walkKilledWithin = 1;
    bool m_undoKilled = true;  // every other round
    // The walk is killed as its copy of an item to another file system begins, rather than as the window tells
    // items done: the walked part sets which copy.
    bool m_walkKilledInACopy = false;
    int m_padding = 0;
    bool m_caseOnly = false;
    bool m_log = false;
    QByteArray m_journal = "journal";
    QByteArray m_spare;
    int m_questionsExpected = 0;
    int m_askedBeforeUndo = 0;
    QHash<QByteArray, int> m_announcedIn;
    int m_mostLinesLost = 0;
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

// Lines are written a moment after their renames: a kill costs the last few, never a line in part.
TEST_F(KilledRunTest, ActivityLogOfAKilledRunHoldsWholeLinesAndMissesOnlyItsLastFew)
{
    makeFolder("files");
    MakeFiles("files");
    m_log = true;
    m_walkKilledWithin = 0.25;
    KillRounds({"files"});
}

// A file where the journal's folder would be: the run asks before it moves anything, and answered Yes it
// notes its temporaries in the spare journal, where the next start finds them. Each kill comes as a copy
// begins, and the files are large enough that it finds the copy unfinished.
TEST_F(KilledRunTest, MovesWithTheJournalBlockedAskFirstAndTheNextStartNamesTheirTemporaries)
{
    QString why;
    if (!g_privateMounts)
        GTEST_SKIP() << "two file systems need a private mount namespace, which needs the superuser";
    if (!mountAt("one", {}, "size=256m", why) || !mountAt("two", {}, "size=256m", why))
        GTEST_SKIP() << why.toStdString();
    writeFile("blocked", "a file where the journal's folder would be");
    m_journal = "blocked/journal";
    m_spare = "spare";
    m_questionsExpected = 1;
    m_files = 12;
    m_padding = 16 << 20;
    m_undoKilled = false;
    m_walkKilledInACopy = true;
    MakeFiles("one");
    KillRounds({"one", "two"});
    EXPECT_GT(m_announcedIn.value("spare"), 0) << "no kill left a temporary";
    EXPECT_EQ(readFile("blocked"), "a file where the journal's folder would be");
}
