#pragma once

#include <QString>
#include <QStringList>

// Starts `program` with exactly these arguments, each one argv element in its own bytes (no shell), in
// the user's environment (AppPaths::userEnvironment), in `folder` when one is given, else in the caller's, and does not
// wait for it: the new process is nobody's child and leads a session of its own, so it leaves no zombie behind. A
// program name without a slash is looked up in PATH as a shell would. Returns 0 once the program runs, else the errno
// value of the failed start (ENOENT for a missing program, EACCES for one that may not be run). A start that sleeps
// on a file system that does not answer (its folder, a PATH folder, the program's own file) is not waited for:
// 0 after a short while, and a failure it meets later is not told.
int StartDetachedProcess(const QString& program, const QStringList& arguments, const QString& folder = QString());
