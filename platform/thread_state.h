#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The fields of a thread's or process's /proc stat file after its name, the state first; none when it cannot
// be read.
QList<QByteArray> StatFields(const QString& statPath);

// Whether the thread `thread` of this process (0: not started yet) sleeps in the kernel (on a lock, a
// disk or a file system that does not answer) rather than runs or waits for a processor. A thread that
// has ended is not blocked.
bool IsThreadBlocked(pid_t thread);
// The same of the main thread of the process `process`, which need not be this one's child.
bool IsProcessBlocked(pid_t process);

// The processor time in nanoseconds that the running thread `thread` of this process has used, which
// stays the same while it sleeps; nullopt when it cannot be read.
std::optional<std::int64_t> ThreadProcessorTime(pthread_t thread);
