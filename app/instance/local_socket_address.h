#pragma once

#include <QByteArray>

#include <sys/un.h>

// The address of the local socket at `path`, whatever the path's length. A path longer than a socket address
// holds is reached through a handle on its folder, "/proc/self/fd/N/name": `folder` is then that handle, which
// must stay open while the address is bound or connected to, else -1. False when the path's folder cannot be
// opened or its name alone is too long.
bool LocalSocketAddress(const QByteArray& path, sockaddr_un& address, int& folder);
