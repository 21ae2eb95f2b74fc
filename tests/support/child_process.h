#pragma once

#include <QByteArray>

#include <sys/types.h>
#include <vector>

// Programs started with fork and exec, which the thread sanitizer follows (QProcess's way it does not).
// The first argument names the program, found on PATH; `output`, when not -1, becomes its standard output.
pid_t StartProgram(std::vector<QByteArray> arguments, int output = -1);
// The program's exit code once it has ended; -1 when it did not end by itself.
int WaitForProgram(pid_t child);
// Whether the child has ended; a stopped one has not. It is left to WaitForProgram.
bool HasEnded(pid_t child);
