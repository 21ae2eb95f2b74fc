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
    received->append(socket->read(kCopyDataPacketSize + 1 - received->size()));
    if (received->size() < kCopyDataPacketSize)
        return;
    const bool wellFormed = received->size() == kCopyDataPacketSize
                            && qFromLittleEndian<quint32>(received->constData()) == kCommandLineWaiting;
    received->clear();
    if (!wellFormed) {
        socket->abort();
        return;
    }
    emit commandLineWaiting();
    socket->write("1", 1);
    socket->flush();
    socket->disconnectFromServer();
}
