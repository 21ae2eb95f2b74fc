#include "app/instance/instance_message_server.h"
#include "app/instance/shared_data.h"
#include "app/instance/single_instance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

// Prints "ready" once it serves as the first instance, then "received:" and the command line
// handed over by a later start, and ends. A later start ends with the exit code of the check.
// With "--no-window" the first instance never gets a main window, so it serves no hand-over socket.
int main(int argc, char** argv)
{
    const QString commandLine = CommandLineText(argc, argv);
    int exitCode = 0;
    InstanceLock lock;
    if (!CheckSingleInstance(commandLine, exitCode, lock))
        return exitCode;

    QCoreApplication app(argc, argv);
    CSharedData shared;
    InstanceMessageServer server;
    QObject::connect(&server, &InstanceMessageServer::commandLineHandedOver, &app, [&](const QString& text) {
        std::printf("received:%s\n", text.toUtf8().constData());
        std::fflush(stdout);
        QTimer::singleShot(100, &app, &QCoreApplication::quit);
    });
    if (!QCoreApplication::arguments().contains(QStringLiteral("--no-window"))) {
        if (!server.Listen(InstanceSocketPath()))
            return 3;
        shared.SetMainWindow(quint32(::getpid()));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(60'000, &app, [&] { app.exit(2); });
    return app.exec();
}
