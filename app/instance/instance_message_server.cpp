/*
 * Runs the listening end of the single-instance hand-over. Listen binds the socket itself with
 * mode 0600 and passes the descriptor to QLocalServer. AcceptConnections drops peers of another
 * user, and gives each accepted socket a buffer in m_received and a timed abort. ReadPacket
 * gathers bytes until the packet is whole, answers one byte, then emits a signal. Close
 * unregisters and unlinks the socket and aborts every pending connection.
 */
#include "app/instance/instance_message_server.h"

#include "app/instance/copy_data_packet.h"
#include "app/instance/local_socket_address.h"
#include "app/instance/single_instance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxPendingConnections = 8;

bool PeerIsSameUser(const QLocalSocket& socket)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    const int fd = int(socket.socketDescriptor());
    // SO_PEERCRED gives the connecting process's credentials; a socket without a descriptor counts
    // as another user.
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

}  // namespace

InstanceMessageServer::InstanceMessageServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxPendingConnections);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceMessageServer::AcceptConnections);
}

InstanceMessageServer::~InstanceMessageServer()
{
    Close();
}

bool InstanceMessageServer::Listen(const QString& socketPath)
{
    if (socketPath.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(socketPath);
    ::unlink(path.constData());
    sockaddr_un address {};
    int folder = -1;
    if (!LocalSocketAddress(path, address, folder))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // The runtime folder is the user's alone; the socket is too.
    const bool listening = bound && ::chmod(address.sun_path, 0600) == 0 && ::listen(fd, kMaxPendingConnections) == 0;
    // Each failure releases everything taken so far, so a failed Listen leaves no socket file and
    // no open handle.
    if (!listening || !m_server->listen(qintptr(fd))) {
        if (bound)
            ::unlink(path.constData());
        if (fd >= 0)
            ::close(fd);
        if (folder >= 0)
            ::close(folder);
        return false;
    }
    m_path = path;
    m_folder = folder;
    // Registers the descriptor and path with the single-instance code, so that GiveUpInstance can
    // unlink and close them as well.
    HoldInstanceSocket(fd, path);
    return true;
}

void InstanceMessageServer::Close()
{
    if (!m_path.isEmpty()) {
        HoldInstanceSocket(-1, QByteArray());
        ::unlink(m_path.constData());
        m_path.clear();
    }
    m_server->close();
    // Only now: the toolkit removes the socket by the address it was bound to, which may go through the handle.
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
    for (QLocalSocket* socket : m_received.keys())
        socket->abort();
    m_received.clear();
}

void InstanceMessageServer::AcceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_received.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadPacket(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_received.remove(socket);
            socket->deleteLater();
        });
        // The socket is the timer's context, so the abort never runs on a deleted socket; a sender
        // still unfinished after the hand-over timeout is cut off.
        QTimer::singleShot(kHandOverTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void InstanceMessageServer::ReadPacket(QLocalSocket* socket)
{
    auto received = m_received.find(socket);
    if (received == m_received.end())
        return;
    QByteArray& bytes = *received;
    bytes.append(socket->readAll());
    if (bytes.size() < kCopyDataPacketSize)
        return;
    // The kind is read only once the fixed packet is in, and a kind 2 packet also needs its count;
    // a count of 10 makes whole 516 + 4 + 10 = 530 bytes.
    const quint32 kind = qFromLittleEndian<quint32>(bytes.constData());
    qsizetype whole = kCopyDataPacketSize;
    if (kind == kCommandLineFollows) {
        if (bytes.size() < kCopyDataPacketSize + kHandOverCountSize)
            return;
        const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + kCopyDataPacketSize);
        // A count above the limit sets whole to -1, which no size equals, so the check below
        // rejects it.
        whole = count <= kMaxHandedOverBytes ? kCopyDataPacketSize + kHandOverCountSize + qsizetype(count) : -1;
        if (whole > 0 && bytes.size() < whole)
            return;
    }
    // Bytes beyond whole are rejected as well, and so are unknown kinds.
    if ((kind != kCommandLineWaiting && kind != kCommandLineFollows) || bytes.size() != whole) {
        m_received.remove(socket);
        socket->abort();
        return;
    }
    // A kind 1 packet is exactly 516 bytes, so this gives an empty array that goes unused.
    const QByteArray text = bytes.mid(kCopyDataPacketSize + kHandOverCountSize);
    m_received.remove(socket);
    // Taken as soon as it is whole: listing thousands of handed-over paths may outlast the sender's wait.
    socket->write("1", 1);
    socket->flush();
    socket->disconnectFromServer();
    if (kind == kCommandLineWaiting)
        emit commandLineWaiting();
    else
        emit commandLineHandedOver(QString::fromUtf8(text));
}
