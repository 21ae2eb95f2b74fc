/*
 * Tests handing a command line from a later start to the first instance. A helper program runs as
 * separate processes: the first instance prints a ready line and, later, a received: line, and
 * later starts exit with a code. Other tests call CheckSingleInstance and InstanceLock inside this
 * process, feed raw packets to InstanceMessageServer over a Unix socket, and check how
 * MakeExclusionName builds its name from the environment. Each fixture test points the helper at a
 * runtime folder under its own temporary directory and pins a fixed display.
 */
#include "app/instance/copy_data_packet.h"
#include "app/instance/exclusion_name.h"
#include "app/instance/instance_message_server.h"
#include "app/instance/local_socket_address.h"
#include "app/instance/shared_data.h"
#include "app/instance/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30'000;  // generous: a loaded machine starts processes slowly

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        // The helper keeps its shared area under this folder, and the window-token test opens that
        // same path directly.
        m_environment.insert("QMK_RUNTIME_DIR", m_dir.path() + "/run");
        // A fixed DISPLAY with no Wayland variable fixes the desktop part of the exclusion name.
        // As MakeExclusionName's test shows, :7.0 yields -:7, and a WAYLAND_DISPLAY left set would
        // take precedence.
        m_environment.insert("DISPLAY", ":7.0");
        m_environment.remove("WAYLAND_DISPLAY");
    }

    // Starts the helper without waiting for it; callers wait on its output or its exit. When the
    // returned pointer is destroyed, QProcess kills a helper that is still running.
    std::unique_ptr<QProcess> Start(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->start(QStringLiteral(QMK_INSTANCE_HELPER), arguments);
        return process;
    }

    // Reads whole lines until one starts with prefix and drops the others. Lines already buffered
    // are still read after the process has ended. Returns false once the process is gone with
    // nothing left, or when no output arrives within kWaitMs. line holds the last line read,
    // matched or not.
    static bool WaitForLine(QProcess& process, const QByteArray& prefix, QByteArray& line)
    {
        while (process.state() != QProcess::NotRunning || process.canReadLine()) {
            if (process.canReadLine()) {
                line = process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return true;
                continue;
            }
            if (!process.waitForReadyRead(kWaitMs))
                return false;
        }
        return false;
    }

    // Whether the process waits on a file change: an inotify descriptor is open in it.
    static bool WatchesAFile(const QProcess& process)
    {
        // Errors go into error instead of throwing. A process that has already ended has no /proc
        // entry, so the loop yields nothing and the function returns false.
        std::error_code error;
        for (const auto& descriptor :
             std::filesystem::directory_iterator("/proc/" + std::to_string(process.processId()) + "/fd", error)) {
            if (std::filesystem::read_symlink(descriptor.path(), error) == "anon_inode:inotify")
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

}  // namespace

// A runtime folder's path far longer than a socket's address holds keeps the hand-over.
TEST_F(SingleInstanceTest, SecondStartHandsOverItsCommandLineAndEndsWithZero)
{
    const QString base = m_dir.path() + QStringLiteral("/run");
    // The second folder is padded so its whole path is exactly 200 characters: base.size() + 1 +
    // (200 − base.size() − 1). That is longer than the 108-byte sun_path of a Linux socket
    // address.
    for (const QString& folder : {base, base + u'/' + QString(200 - base.size() - 1, u'r')}) {
        SCOPED_TRACE(folder.size());
        m_environment.insert("QMK_RUNTIME_DIR", folder);
        auto first = Start({});
        QByteArray line;
        ASSERT_TRUE(WaitForLine(*first, "ready", line)) << first->readAllStandardError().constData();

        // A space and non-ASCII characters in the argument check that the text crosses over
        // intact.
        auto second = Start({"/here:/tmp/照片 1|/tmp/b.txt"});
        ASSERT_TRUE(second->waitForFinished(kWaitMs));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);

        ASSERT_TRUE(WaitForLine(*first, "received:", line));
        EXPECT_EQ(QString::fromUtf8(line), QStringLiteral("received:\"/here:/tmp/照片 1|/tmp/b.txt\""));
        // The first instance exits by itself after one hand-over, which lets the second round
        // start a new first instance in the long folder.
        ASSERT_TRUE(first->waitForFinished(kWaitMs));
        EXPECT_EQ(first->exitCode(), 0);
    }
}

TEST_F(SingleInstanceTest, LockOfAKilledInstanceDoesNotBlockANewStart)
{
    // SIGKILL skips all of the instance's cleanup, so whatever lock it held is left as it was.
    auto killed = Start({});
    QByteArray line;
    ASSERT_TRUE(WaitForLine(*killed, "ready", line));
    ::kill(pid_t(killed->processId()), SIGKILL);
    ASSERT_TRUE(killed->waitForFinished(kWaitMs));

    // The next start must still become the first instance and must receive a later start's command
    // line.
    auto next = Start({});
    ASSERT_TRUE(WaitForLine(*next, "ready", line)) << next->readAllStandardError().constData();
    auto later = Start({"/here:/srv"});
    ASSERT_TRUE(later->waitForFinished(kWaitMs));
    EXPECT_EQ(later->exitCode(), 0);
    ASSERT_TRUE(WaitForLine(*next, "received:", line));
    EXPECT_EQ(line, QByteArray("received:/here:/srv"));
    next->waitForFinished(kWaitMs);
}

TEST_F(SingleInstanceTest, HandOverDoesNotHangOnTheWindowTokenThatAnotherDesktopLeft)
{
    auto first = Start({});
    QByteArray line;
    ASSERT_TRUE(WaitForLine(*first, "ready", line));
    // A window on another desktop closed and left 0 in the area that every desktop shares.
    CSharedData shared(m_dir.path() + "/run");
    // Opens the same area the helper uses and overwrites its window token with 0. The hand-over
    // below must still succeed rather than wait on that value.
    ASSERT_TRUE(shared.SetMainWindow(0));

    auto second = Start({"/here:/srv"});
    ASSERT_TRUE(second->waitForFinished(kWaitMs));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(WaitForLine(*first, "received:", line));
    EXPECT_EQ(line, QByteArray("received:/here:/srv"));
    first->waitForFinished(kWaitMs);
}

TEST_F(SingleInstanceTest, WithoutAMainWindowNothingIsHandedOver)
{
    // With --no-window, the start is expected to end with exit code 1, and the first instance to
    // print nothing within 500 ms.
    auto first = Start({"--no-window"});
    QByteArray line;
    ASSERT_TRUE(WaitForLine(*first, "ready", line));
    auto second = Start({"/here:/srv"});
    ASSERT_TRUE(second->waitForFinished(kWaitMs));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_FALSE(first->canReadLine() || first->waitForReadyRead(500));
    first->kill();
    first->waitForFinished(kWaitMs);
}

// The first instance holds the lock but takes nothing, as one whose window has closed and whose saves are being
// written: a start waits for the lock rather than losing its command line, and runs as the first once it has it.
TEST_F(SingleInstanceTest, AStartNobodyTakesWaitsForTheLockAndRunsAsTheFirst)
{
    auto first = Start({"--no-window"});
    QByteArray line;
    ASSERT_TRUE(WaitForLine(*first, "ready", line));
    auto second = Start({"/here:/srv"});
    // The wait ends when the start has exited, which the next assertion reports with its exit
    // code, or when it holds an inotify descriptor, which is taken as waiting for the lock.
    ASSERT_TRUE(WaitUntil([&] { return second->state() == QProcess::NotRunning || WatchesAFile(*second); }, kWaitMs));
    ASSERT_EQ(second->state(), QProcess::Running) << "exit code " << second->exitCode();

    // Killing the holder gives up the lock. The waiting start must then print ready and serve a
    // third start.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(kWaitMs));
    ASSERT_TRUE(WaitForLine(*second, "ready", line)) << second->readAllStandardError().constData();
    auto third = Start({"/here:/tmp"});
    ASSERT_TRUE(third->waitForFinished(kWaitMs));
    EXPECT_EQ(third->exitCode(), 0);
    ASSERT_TRUE(WaitForLine(*second, "received:", line));
    EXPECT_EQ(line, QByteArray("received:/here:/tmp"));
    second->waitForFinished(kWaitMs);
}

// One process that is the first instance again and again, as a test program repeating its tests is: each
// time the lock is given back, the next holder is first and a later start finds its window.
TEST(InstanceLock, EachFirstInstanceOfOneProcessIsFoundByTheNextStart)
{
    // Each round's lock and server are destroyed at the end of the iteration, so every round
    // checks that the same process can take the lock again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        InstanceLock first;
        int exitCode = -1;
        // True means this call became the first instance. The command line is empty because there
        // is nothing to hand over.
        ASSERT_TRUE(CheckSingleInstance(QString(), exitCode, first));
        EXPECT_TRUE(first.IsHeld());
        InstanceMessageServer server;
        ASSERT_TRUE(server.Listen(InstanceSocketPath()));
        QStringList received;
        QObject::connect(&server, &InstanceMessageServer::commandLineHandedOver,
                         [&](const QString& text) { received << text; });

        std::atomic<int> secondExit {-1};
        std::thread second([&] {
            InstanceLock lock;
            int code = -1;
            // A true result in this thread means the second start also took itself for the first,
            // which is recorded as 2; otherwise its exit code is kept.
            secondExit = CheckSingleInstance(QStringLiteral("/here:/srv"), code, lock) ? 2 : code;
        });
        const bool ended = WaitUntil([&] { return secondExit >= 0; });
        // Joined before the assertion, because ASSERT_TRUE returns early and destroying a
        // still-joinable std::thread calls std::terminate.
        second.join();
        ASSERT_TRUE(ended);
        EXPECT_EQ(secondExit, 0) << "2: the second start took itself for the first";
        EXPECT_EQ(received, QStringList {QStringLiteral("/here:/srv")});
    }
}

TEST(InstanceMessageServer, OnlyWellFormedPacketsAreAnnounced)
{
    // The server needs a QCoreApplication. One is created only if none exists and is kept for the
    // rest of the run. argc and argv are static because QCoreApplication keeps referring to them.
    static int argc = 1;
    static char name[] = "app_features_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);

    QTemporaryDir dir;
    const QString socketPath = dir.path() + "/test.sock";
    InstanceMessageServer server;
    ASSERT_TRUE(server.Listen(socketPath));
    int announced = 0;
    QObject::connect(&server, &InstanceMessageServer::commandLineWaiting, [&] { ++announced; });
    QStringList handed;
    QObject::connect(&server, &InstanceMessageServer::commandLineHandedOver,
                     [&](const QString& commandLine) { handed.append(commandLine); });

    // Connected here: the toolkit's own connect cannot reach a path longer than a socket address holds, as a
    // temporary folder's may be.
    const auto connectTo = [&socketPath](QLocalSocket& client) {
        // LocalSocketAddress fills address and may open a folder descriptor into folder, which is
        // closed only after connect has run.
        sockaddr_un address {};
        int folder = -1;
        if (!LocalSocketAddress(QFile::encodeName(socketPath), address, folder))
            return false;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (folder >= 0)
            ::close(folder);
        return connected && client.setSocketDescriptor(fd);
    };
    const auto send = [&](const QByteArray& packet) {
        QLocalSocket client;
        EXPECT_TRUE(connectTo(client));
        client.write(packet);
        client.flush();
        // Either an answer or the server closing the connection ends the wait.
        while (client.state() == QLocalSocket::ConnectedState && client.bytesAvailable() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return client.readAll();
    };

    // A packet is exactly kCopyDataPacketSize bytes. Kind 1 in its first byte is answered with the
    // text 1 and announced once.
    QByteArray packet(kCopyDataPacketSize, '\0');
    packet[0] = 1;
    EXPECT_EQ(send(packet), QByteArray("1"));
    EXPECT_EQ(announced, 1);

    QByteArray otherKind = packet;
    otherKind[0] = 3;
    // An unknown kind, or a packet with trailing bytes, gets no answer: the connection closes, and
    // nothing more is announced.
    EXPECT_EQ(send(otherKind), QByteArray());
    EXPECT_EQ(send(packet + "extra"), QByteArray());
    EXPECT_EQ(announced, 1);

    // Kind 2 carries the command line itself, its byte count first.
    QByteArray following = packet;
    following[0] = 2;
    const QByteArray text = QStringLiteral("/here:/tmp/照片 1|/tmp/b").toUtf8();
    // Encodes the 4-byte little-endian byte count that precedes the text.
    const auto count = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    EXPECT_EQ(send(following + count(quint32(text.size())) + text), QByteArray("1"));
    EXPECT_EQ(handed, QStringList {QStringLiteral("/here:/tmp/照片 1|/tmp/b")});
    // A count one above kMaxHandedOverBytes is refused before any text follows it.
    EXPECT_EQ(send(following + count(kMaxHandedOverBytes + 1)), QByteArray()) << "more than any hand-over";
    EXPECT_EQ(handed.size(), 1);
    EXPECT_EQ(announced, 1);

    // The answer goes out as soon as the packet is whole, before a handler that waits in an event loop of
    // its own for longer than the sender would wait.
    QLocalSocket sender;
    QByteArray answerWhileHandling;
    bool handling = false;
    // This handler runs inside the signal on the next hand-over and keeps processing events until
    // the answer reaches the sender; handling stops it from running a second time. The test thus
    // requires the answer to be on its way before the handlers run, or answerWhileHandling stays
    // empty.
    QObject::connect(&server, &InstanceMessageServer::commandLineHandedOver, [&] {
        if (handling)
            return;
        handling = true;
        QDeadlineTimer deadline(kWaitMs);  // only guards a broken test
        while (sender.bytesAvailable() == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            sender.waitForReadyRead(10);
        }
        answerWhileHandling = sender.readAll();
    });
    ASSERT_TRUE(connectTo(sender));
    sender.write(following + count(quint32(text.size())) + text);
    sender.flush();
    QDeadlineTimer deadline(kWaitMs);
    // Both connected handlers run on this hand-over, so handed grows to 2.
    while (handed.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(handed.size(), 2);
    EXPECT_EQ(answerWhileHandling, QByteArray("1"));
}

TEST(MakeExclusionName, DesktopIsUserAndDisplay)
{
    // These variables belong to the whole process, so they are saved here and put back at the end
    // for the tests that follow.
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    // The screen number after the dot is dropped and the user id comes first: :1.0 becomes :1, and
    // host:10.2 becomes host:10.
    qputenv("DISPLAY", ":1.0");
    const QString user = QString::number(::getuid());
    EXPECT_EQ(MakeExclusionName("base"), "base-" + user + "-:1");
    qputenv("DISPLAY", "host:10.2");
    EXPECT_EQ(MakeExclusionName("base"), "base-" + user + "-host:10");
    // When WAYLAND_DISPLAY is set, it takes the place of DISPLAY in the name.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(MakeExclusionName("base"), "base-" + user + "-wayland-0");
    qputenv("WAYLAND_DISPLAY", "/run/user/1000/" + QByteArray(100, 'w'));
    // A long Wayland value is cut: the name is base, a dash and 40 more characters, 45 in all.
    EXPECT_EQ(MakeExclusionName("base").size(), 4 + 1 + 40);
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    // With neither variable set, the name carries no user id, only a fixed suffix.
    EXPECT_EQ(MakeExclusionName("base"), "base-Win9x");
    qputenv("DISPLAY", savedDisplay);
    if (!savedWayland.isEmpty())
        qputenv("WAYLAND_DISPLAY", savedWayland);
}
