/*
 * Asks statfs about a path in a forked child and reports the result over a close-on-exec pipe, so
 * the parent waits only on a read. The child writes one byte, 1 on success, and exits.
 */
#include "platform/file_system_probe.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs in the child: only async-signal-safe calls.
[[noreturn]] void AskAndReport(const char* path, int writeEnd)
{
    // Every descriptor below and above the pipe's write end is closed, so a hung request holds
    // none of the parent's files.
    const auto kept = unsigned(writeEnd);
    if (kept > 0)
        ::close_range(0, kept - 1, 0);
    ::close_range(kept + 1, ~0U, 0);
    struct statfs status { };
    const char answer = ::statfs(path, &status) == 0 ? 1 : 0;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &answer, 1);
    ::_exit(0);
}

}  // namespace

bool FileSystemAnswers(const QByteArray& path)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0)
        AskAndReport(path.constData(), ends[1]);
    ::close(ends[1]);
    char answer = 0;
    ssize_t got = -1;
    if (child > 0) {
        while ((got = ::read(ends[0], &answer, 1)) < 0 && errno == EINTR) { }
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }
    }
    ::close(ends[0]);
    // A child that dies without writing gives 0 bytes, and a failed fork leaves -1; both answer
    // false.
    return got == 1 && answer == 1;
}
