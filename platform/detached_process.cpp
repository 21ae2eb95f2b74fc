#include "platform/detached_process.h"

#include "platform/app_paths.h"
#include "platform/bounded_wait.h"
#include "platform/name_bytes.h"
#include "platform/thread_state.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long the caller waits for a start that sleeps (entering its folder, or a PATH folder, on a share that does
// not answer) before taking it as started.
constexpr int kStartAnswerMs = 150;

[[noreturn]] void ReportAndExit(int writeEnd, int error)
{
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &error, sizeof error);
    ::_exit(127);
}

// The files to try in turn: the name itself when it holds a slash, else the name in each PATH folder
// (an empty entry being the current folder), as execvp tries them.
std::vector<QByteArray> ProgramCandidates(const QByteArray& program)
{
    if (program.isEmpty() || program.contains('/'))
        return {program};
    const QByteArray path = qEnvironmentVariableIsSet("PATH") ? qgetenv("PATH") : QByteArray("/bin:/usr/bin");
    std::vector<QByteArray> candidates;
    for (const QByteArray& folder : path.split(':'))
        candidates.push_back((folder.isEmpty() ? QByteArray(".") : folder) + '/' + program);
    return candidates;
}

// Runs in the grandchild: only async-signal-safe calls. A file that may not be run is remembered while
// the later folders are tried, so a missing program is told from a forbidden one.
[[noreturn]] void ExecFirstCandidate(const std::vector<QByteArray>& candidates, char* const* argv,
                                     char* const* environment, const char* folder, int writeEnd)
{
    ::setsid();
    if (folder && ::chdir(folder) != 0)
        ReportAndExit(writeEnd, errno);
    int error = ENOENT;
    bool denied = false;
    for (const QByteArray& candidate : candidates) {
        ::execve(candidate.constData(), argv, environment);
        error = errno;
        if (error == EACCES)
            denied = true;
        else if (error != ENOENT && error != ENOTDIR)
            break;
    }
    ReportAndExit(writeEnd, denied && (error == ENOENT || error == ENOTDIR) ? EACCES : error);
}

}  // namespace

int StartDetachedProcess(const QString& program, const QStringList& arguments, const QString& folder)
{
    // Everything the children need is prepared before fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(arguments.size()) + 1);
    encoded.push_back(NameBytes(program));
    for (const QString& argument : arguments)
        encoded.push_back(NameBytes(argument));
    std::vector<char*> argv;
    argv.reserve(encoded.size() + 1);
    for (QByteArray& element : encoded)
        argv.push_back(element.data());
    argv.push_back(nullptr);
    const std::vector<QByteArray> candidates = ProgramCandidates(encoded.front());
    QByteArrayList environmentEntries = AppPaths::userEnvironment();
    std::vector<char*> environment;
    environment.reserve(size_t(environmentEntries.size()) + 1);
    for (QByteArray& entry : environmentEntries)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    const QByteArray folderBytes = NameBytes(folder);

    // The exec closes the report's write end; a start that fails writes its errno first. The middle child
    // passes the grandchild's pid on, to tell a start that sleeps from one that works.
    int reportEnds[2];
    int pidEnds[2];
    if (::pipe2(reportEnds, O_CLOEXEC) != 0)
        return errno;
    if (::pipe2(pidEnds, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(reportEnds[0]);
        ::close(reportEnds[1]);
        return error;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        for (const int end : {reportEnds[0], reportEnds[1], pidEnds[0], pidEnds[1]})
            ::close(end);
        return error;
    }
    if (child == 0) {
        ::close(reportEnds[0]);
        ::close(pidEnds[0]);
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            ReportAndExit(reportEnds[1], errno);
        if (grandchild == 0)
            ExecFirstCandidate(candidates, argv.data(), environment.data(),
                               folder.isEmpty() ? nullptr : folderBytes.constData(), reportEnds[1]);
        [[maybe_unused]] const ssize_t written = ::write(pidEnds[1], &grandchild, sizeof grandchild);
        ::_exit(0);
    }
    ::close(reportEnds[1]);
    ::close(pidEnds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    pid_t grandchild = 0;
    while (::read(pidEnds[0], &grandchild, sizeof grandchild) < 0 && errno == EINTR) { }
    ::close(pidEnds[0]);

    // A start still asleep past the limit goes on unwatched: a failure it may yet meet is not told.
    cancellable_wait::SilenceJudge judge(kStartAnswerMs);
    pollfd report {reportEnds[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&report, 1, cancellable_wait::kRecheckMs);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            break;
        if (judge.GivesUp([grandchild] { return IsProcessBlocked(grandchild); })) {
            ::close(reportEnds[0]);
            return 0;
        }
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(reportEnds[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    ::close(reportEnds[0]);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}
