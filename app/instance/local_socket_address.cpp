/*
 * Fills a Unix socket address. When the path does not fit in sun_path, the address goes through an
 * O_PATH handle on the parent folder in /proc.
 */
#include "app/instance/local_socket_address.h"

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

bool LocalSocketAddress(const QByteArray& path, sockaddr_un& address, int& folder)
{
    address = {};
    address.sun_family = AF_UNIX;
    folder = -1;
    QByteArray reached = path;
    // A path of exactly sun_path's size also takes this route, which keeps room for the
    // terminating zero that the zeroed address supplies.
    if (path.size() >= qsizetype(sizeof address.sun_path)) {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0)
            return false;
        folder = ::open(slash == 0 ? "/" : path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        reached = "/proc/self/fd/" + QByteArray::number(folder) + path.mid(slash);
        if (reached.size() >= qsizetype(sizeof address.sun_path)) {
            ::close(folder);
            folder = -1;
            return false;
        }
    }
    std::memcpy(address.sun_path, reached.constData(), size_t(reached.size()));
    return true;
}
