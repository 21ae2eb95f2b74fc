#include "app/instance/instance_message_server.h"

#include "app/instance/copy_data_packet.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kMaxPendingConnections = 8;

bool PeerIsSameUser(const QLocalSocket& socket)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    const int fd = int(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

}  // namespace

InstanceMessageServer::InstanceMessageServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxPendingConnections);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceMessageServer::AcceptConnections);
}

InstanceMessageServer::~InstanceMessageServer() = default;

bool InstanceMessageServer::Listen(const QString& socketPath)
{
    if (socketPath.isEmpty())
        return false;
    QLocalServer::removeServer(socketPath);
    return m_server->listen(socketPath);
}

void InstanceMessageServer::Close()
{
    m_server->close();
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
    const quint32 kind = qFromLittleEndian<quint32>(bytes.constData());
    qsizetype whole = kCopyDataPacketSize;
    if (kind == kCommandLineFollows) {
        if (bytes.size() < kCopyDataPacketSize + kHandOverCountSize)
            return;
        const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + kCopyDataPacketSize);
        whole = count <= kMaxHandedOverBytes ? kCopyDataPacketSize + kHandOverCountSize + qsizetype(count) : -1;
        if (whole > 0 && bytes.size() < whole)
            return;
    }
    if ((kind != kCommandLineWaiting && kind != kCommandLineFollows) || bytes.size() != whole) {
        m_received.remove(socket);
        socket->abort();
        return;
    }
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
