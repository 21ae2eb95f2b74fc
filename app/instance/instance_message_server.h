#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

class QLocalServer;
class QLocalSocket;

// The running instance's end of the hand-over: accepts packets from later starts of the same
// user, and announces each well-formed one before answering it, so the sender's wait covers the
// handling. Anything else (another user, another size or kind, a stalled sender) is dropped.
class InstanceMessageServer : public QObject {
    Q_OBJECT

public:
    explicit InstanceMessageServer(QObject* parent = nullptr);
    ~InstanceMessageServer() override;

    // Only the holder of the instance lock may listen: an old socket there is a dead instance's.
    bool Listen(const QString& socketPath);
    // Takes nothing more: the socket goes and a start still sending finds nobody, and waits for the lock.
    void Close();

signals:
    // A command line waits in the shared area.
    void commandLineWaiting();
    // A command line came whole with the packet.
    void commandLineHandedOver(const QString& commandLine);

private:
    void AcceptConnections();
    void ReadPacket(QLocalSocket* socket);

    QLocalServer* m_server;
    // The socket's path while it listens, and the handle on its folder that its address may go through.
    QByteArray m_path;
    int m_folder = -1;
    QHash<QLocalSocket*, QByteArray> m_received;
};
