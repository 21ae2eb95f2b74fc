/*
 * Starts a child program with fork and execvp, and reaps it with waitpid or only peeks at its
 * state with waitid.
 */
#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

pid_t StartProgram(std::vector<QByteArray> arguments, int output)
{
    // The pointers point into the by-value vector `arguments`, which outlives the fork.
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (output >= 0)
            ::dup2(output, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

int WaitForProgram(pid_t child)
{
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool HasEnded(pid_t child)
{
    siginfo_t info {};
    // WNOWAIT leaves the child waitable for WaitForProgram. The zeroed si_pid stays 0 while no
    // child has ended.
    return ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}
