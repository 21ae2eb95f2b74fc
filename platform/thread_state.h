#pragma once

#include <sys/types.h>

// Whether the thread `thread` of this process (0: not started yet) sleeps in the kernel (on a lock, a
// disk or a file system that does not answer) rather than runs or waits for a processor. A thread that
// has ended is not blocked.
bool IsThreadBlocked(pid_t thread);
