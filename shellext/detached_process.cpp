/*
 * Starts a program detached through a double fork. The child forks a grandchild, which runs the
 * program in a new session, and then exits at once, so the caller reaps the child straight away
 * and the grandchild is not its child. A close-on-exec pipe carries an errno back: a successful
 * exec closes it with nothing written, while a failed fork or exec writes the errno first.
 */
#include "shellext/detached_process.h"
#include "platform/name_bytes.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void reportAndExit(int writeEnd, int error)
{
    // _exit rather than exit, so the forked copy runs none of the caller's atexit handlers or
    // stream flushes.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

int StartDetachedProcess(const QString& program, const QStringList& arguments)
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
    // argv points into the byte arrays in encoded, which live until the function returns and so
    // outlast the exec.
    for (QByteArray& element : encoded)
        argv.push_back(element.data());
    argv.push_back(nullptr);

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
            reportAndExit(pipeEnds[1], errno);
        // The new session has no controlling terminal, so the program is cut off from the caller's
        // terminal.
        if (grandchild == 0) {
            ::setsid();
            ::execv(argv[0], argv.data());
            reportAndExit(pipeEnds[1], errno);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    int status = 0;
    // Reaps the child, which exits as soon as it has forked, and retries the wait when a signal
    // interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got = 0;
    // Blocks until the grandchild has either run the program or written its errno. The parent
    // closed its own write end first, so end of file comes once the last copy of that end is
    // closed.
    while ((got = ::read(pipeEnds[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    ::close(pipeEnds[0]);
    // A full errno value means the start failed; end of file, 0 bytes, means the exec succeeded
    // and gives 0.
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}
