#pragma once

#include <sys/types.h>

// Kernel and device file systems (proc, sysfs, devtmpfs, cgroup, debugfs, ...): their entries are no
// user files, some block when read and some are endless, so a listing never enters them.
bool IsPseudoFileSystem(int folderFd, dev_t device);
