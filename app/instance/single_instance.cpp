#include "app/instance/single_instance.h"

#include "app/instance/copy_data_packet.h"
#include "app/instance/exclusion_name.h"
#include "app/instance/local_socket_address.h"
#include "platform/app_paths.h"
#include "platform/name_bytes.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// What GiveUpInstance lets go of, kept where a signal handler may read it.
std::atomic<int> g_heldLockFd {-1};
std::atomic<int> g_givenUpLockFd {-1};
std::atomic<int> g_socketFd {-1};
char g_socketPath[4096] = {};

// Unlocks before closing: a copy of the descriptor in a child process would otherwise keep the lock.
void Unlock(int fd)
{
    if (fd < 0)
        return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

QString InstancePath(const QString& suffix)
{
    const QString folder = AppPaths::runtimeFolder();
    if (folder.isEmpty())
        return QString();
    return folder + u'/' + MakeExclusionName(QString::fromUtf16(kSingleInstanceBase)) + suffix;
}

enum class LockResult { Acquired, HeldElsewhere, Unavailable };

// This desktop's lock file, opened to be locked; -1 when there is none to lock.
int OpenInstanceLockFile()
{
    const QString path = InstanceLockPath();
    if (path.isEmpty())
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info { };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid())
        return fd;
    ::close(fd);
    return -1;
}

LockResult LockInstanceFile(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return LockResult::Acquired;
    return errno == EWOULDBLOCK ? LockResult::HeldElsewhere : LockResult::Unavailable;
}

// On Acquired, `fd` holds the lock.
LockResult TakeInstanceLock(int& fd)
{
    fd = OpenInstanceLockFile();
    if (fd < 0)
        return LockResult::Unavailable;
    const LockResult result = LockInstanceFile(fd);
    if (result != LockResult::Acquired) {
        ::close(fd);
        fd = -1;
    }
    return result;
}

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry {fd, events, 0};
        const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
        if (ready > 0)
            return (entry.revents & events) != 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Waits until the holder gives the lock up, which closes its lock file; true when `fd` then holds the lock. Other
// starts opening the file wake the wait too, and it looks again.
bool WaitForInstanceLock(int& fd, Clock::time_point deadline)
{
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0)
        return false;
    fd = OpenInstanceLockFile();
    LockResult result = LockResult::Unavailable;
    if (fd >= 0 && ::inotify_add_watch(watch, QFile::encodeName(InstanceLockPath()).constData(), IN_CLOSE_WRITE) >= 0) {
        result = LockInstanceFile(fd);
        while (result == LockResult::HeldElsewhere && WaitFor(watch, POLLIN, deadline)) {
            alignas(inotify_event) char events[4096];
            while (::read(watch, events, sizeof events) > 0) { }
            result = LockInstanceFile(fd);
        }
    }
    ::close(watch);
    if (result == LockResult::Acquired)
        return true;
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    return false;
}

bool ConnectWithin(int fd, const QString& socketPath, Clock::time_point deadline)
{
    sockaddr_un address {};
    int folder = -1;
    if (!LocalSocketAddress(QFile::encodeName(socketPath), address, folder))
        return false;
    const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int connectError = errno;
    if (folder >= 0)
        ::close(folder);
    if (connected == 0)
        return true;
    if (connectError != EINPROGRESS && connectError != EAGAIN)
        return false;
    if (!WaitFor(fd, POLLOUT, deadline))
        return false;
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool PeerIsSameUser(int fd)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

bool SendAll(int fd, const QByteArray& bytes, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size() && WaitFor(fd, POLLOUT, deadline)) {
        const ssize_t written = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (written > 0)
            sent += written;
    }
    return sent == bytes.size();
}

QByteArray CommandLinePacket(const QString& commandLine)
{
    const QByteArray text = commandLine.toUtf8();
    QByteArray packet(kCopyDataPacketSize + kHandOverCountSize, '\0');
    qToLittleEndian(kCommandLineFollows, packet.data());
    qToLittleEndian(quint32(text.size()), packet.data() + kCopyDataPacketSize);
    return packet + text;
}

QString QuotedArgument(const QString& argument)
{
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t'))
        return argument;
    return u'"' + argument + u'"';
}

}  // namespace

QString InstanceLockPath()
{
    return InstancePath(QStringLiteral(".lock"));
}

QString InstanceSocketPath()
{
    return InstancePath(QStringLiteral(".sock"));
}

bool HandCommandLineOver(const QString& socketPath, const QString& commandLine)
{
    const QByteArray packet = CommandLinePacket(commandLine);
    if (packet.size() - kCopyDataPacketSize - kHandOverCountSize > qsizetype(kMaxHandedOverBytes))
        return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kHandOverTimeoutMs);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    char answer = 0;
    const bool delivered = ConnectWithin(fd, socketPath, deadline) && PeerIsSameUser(fd)
                           && SendAll(fd, packet, deadline) && WaitFor(fd, POLLIN, deadline)
                           && ::recv(fd, &answer, 1, 0) == 1;
    ::close(fd);
    return delivered;
}

InstanceLock::~InstanceLock()
{
    Release();
}

void InstanceLock::Release()
{
    int registered = m_fd;
    // Given up already when the crash handler took it; another lock of this process is its own.
    if (m_fd >= 0 && (g_heldLockFd.compare_exchange_strong(registered, -1) || m_fd != g_givenUpLockFd))
        Unlock(m_fd);
    m_fd = -1;
}

void HoldInstanceSocket(int fd, const QByteArray& path)
{
    g_socketFd = -1;
    const qsizetype length = std::min<qsizetype>(path.size(), qsizetype(sizeof g_socketPath) - 1);
    std::memcpy(g_socketPath, path.constData(), size_t(length));
    g_socketPath[length] = 0;
    g_socketFd = fd;
}

void GiveUpInstance()
{
    if (const int socket = g_socketFd.exchange(-1); socket >= 0) {
        ::unlink(g_socketPath);
        ::close(socket);
    }
    const int lock = g_heldLockFd.exchange(-1);
    g_givenUpLockFd = lock;
    Unlock(lock);
}

bool CheckSingleInstance(const QString& commandLine, int& exitCode, InstanceLock& lock)
{
    // Without a lock to take, nothing shows another instance: start as the first.
    if (TakeInstanceLock(lock.m_fd) != LockResult::HeldElsewhere) {
        g_heldLockFd = lock.m_fd;
        return true;
    }
    // The socket is this desktop's alone and is served by its main window, so the shared window
    // token, which every desktop writes, is not asked.
    if (HandCommandLineOver(InstanceSocketPath(), commandLine)) {
        exitCode = 0;
        return false;
    }
    // An instance whose window has closed takes nothing more and gives the lock up once its saves are written:
    // this start then runs in its place, on what it saved.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kClosingInstanceWaitMs);
    if (WaitForInstanceLock(lock.m_fd, deadline)) {
        g_heldLockFd = lock.m_fd;
        return true;
    }
    exitCode = 1;
    return false;
}

QString CommandLineText(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QuotedArgument(NameText(argv[i])));
    return arguments.join(u' ');
}
