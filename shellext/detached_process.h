#pragma once

#include <QString>
#include <QStringList>

// Starts `program` with exactly these arguments, each one argv element (no shell), in the
// caller's environment and folder, and does not wait for it: the new process is nobody's
// child, so it leaves no zombie behind. Returns 0 once the program runs, else the errno
// value of the failed start (ENOENT for a missing program).
int StartDetachedProcess(const QString& program, const QStringList& arguments);
