#include "platform/detached_process.h"

#include "platform/app_paths.h"
#include "platform/name_bytes.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

    // The exec closes the write end; a start that fails writes its errno first.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return error;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            ReportAndExit(pipeEnds[1], errno);
        if (grandchild == 0)
            ExecFirstCandidate(candidates, argv.data(), environment.data(),
                               folder.isEmpty() ? nullptr : folderBytes.constData(), pipeEnds[1]);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    ::close(pipeEnds[0]);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}
