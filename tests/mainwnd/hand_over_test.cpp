#include "main_window_fixture.h"

#include "app/instance/instance_message_server.h"
#include "app/instance/shared_data.h"
#include "app/instance/single_instance.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_menu.h"
#include "mainwnd/window_control_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A second start as the program makes it: the command line goes over the socket from a thread of its own
// while the window's thread serves it.
class HandOverTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        CreateWindow();
        ASSERT_TRUE(m_server.Listen(InstanceSocketPath()));
        m_window->ServeHandOver(m_server);
    }

    bool HandOver(const QString& commandLine)
    {
        std::atomic<int> delivered {-1};
        std::thread second([&] { delivered = HandCommandLineOver(InstanceSocketPath(), commandLine) ? 1 : 0; });
        const bool ended = WaitUntil([&] { return delivered >= 0; });
        second.join();
        return ended && delivered == 1;
    }

    InstanceMessageServer m_server;
};

TEST_F(HandOverTest, EveryOneOfFiveThousandPathsIsSelected)
{
    QStringList paths;
    for (int i = 0; i < 5000; ++i) {
        const QString name = QStringLiteral("a rather long file name that a photo library would give %1.jpg").arg(i);
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        paths.append(file.fileName());
    }
    const QString commandLine = QStringLiteral("/here:") + paths.join(u'|');
    ASSERT_GT(commandLine.size(), 32'767 * 10);

    ASSERT_TRUE(HandOver(commandLine));
    ASSERT_TRUE(WaitUntil([&] { return m_window->ListCtrl().Model().GetSelectedCount() == 5000; }));
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), m_files.path());
    EXPECT_EQ(m_window->ListCtrl().Model().GetRowCount(), 5000);
}

TEST_F(HandOverTest, MinimisedWindowIsRestoredAndListsTheFolder)
{
    CreateFile(QStringLiteral("one.txt"));
    m_window->showMinimized();
    ASSERT_TRUE(WaitUntil([&] { return m_window->isMinimized(); }));

    ASSERT_TRUE(HandOver(QStringLiteral("/here:") + m_files.path()));
    EXPECT_FALSE(m_window->isMinimized());
    EXPECT_TRUE(m_window->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return m_window->ListCtrl().Model().GetRowCount() == 1; }));
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), m_files.path());
}

TEST_F(HandOverTest, HandedOverFavouritesFileEnablesTheRevertButton)
{
    auto* revert = m_window->findChild<QPushButton*>(ControlName(kControlRevertButton));
    ASSERT_NE(revert, nullptr);
    ASSERT_FALSE(revert->isEnabled());
    const QString file = FilePath(QStringLiteral("kept.qmk"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));

    ASSERT_TRUE(HandOver(file));
    ASSERT_TRUE(WaitUntil([&] { return m_window->MainMenu().Action(kCommandRevertFavourite)->isEnabled(); }));
    EXPECT_TRUE(revert->isEnabled());
}

TEST_F(HandOverTest, ClosingTheWindowLeavesTheSharedTokenOfAnotherDesktopsWindow)
{
    // Another desktop's window wrote its token last; this one closing must not wipe it.
    ASSERT_TRUE(TheSharedData().SetMainWindow(4242));
    CloseWindow();
    EXPECT_EQ(TheSharedData().GetMainWindow(), 4242u);
}

// What a process holds open, as /proc names it: "socket:[...]", "anon_inode:inotify", a path.
std::vector<std::string> OpenDescriptors(qint64 pid)
{
    std::vector<std::string> targets;
    std::error_code error;
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        targets.push_back(std::filesystem::read_symlink(descriptor.path(), error).string());
    return targets;
}

// Stops a process the moment a file of this name is written whole into the folder.
class StopOnFile {
public:
    StopOnFile(const QString& folder, const QString& name, qint64 pid)
        : m_watch(::inotify_init1(IN_CLOEXEC)), m_end(::eventfd(0, EFD_CLOEXEC)),
          m_name(QFile::encodeName(name).toStdString())
    {
        ::inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO);
        m_thread = std::thread([this, pid] {
            alignas(inotify_event) char events[4096];
            for (;;) {
                std::array<pollfd, 2> ready {{{m_watch, POLLIN, 0}, {m_end, POLLIN, 0}}};
                if (::poll(ready.data(), ready.size(), -1) < 0 || ready[1].revents != 0)
                    return;
                const ssize_t size = ::read(m_watch, events, sizeof events);
                if (size <= 0)
                    return;
                for (ssize_t at = 0; at < size;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    if (event->len > 0 && m_name == event->name) {
                        m_stopped = ::kill(pid_t(pid), SIGSTOP) == 0;
                        m_pid = pid;
                        return;
                    }
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
        });
    }
    ~StopOnFile()
    {
        Continue();
        const std::uint64_t one = 1;
        if (::write(m_end, &one, sizeof one) != sizeof one)
            std::abort();
        m_thread.join();
        ::close(m_watch);
        ::close(m_end);
    }
    StopOnFile(const StopOnFile&) = delete;
    StopOnFile& operator=(const StopOnFile&) = delete;

    bool Stopped() const { return m_stopped; }
    void Continue()
    {
        if (m_stopped.exchange(false))
            ::kill(pid_t(m_pid.load()), SIGCONT);
    }

private:
    int m_watch;
    int m_end;
    std::string m_name;
    std::atomic<bool> m_stopped {false};
    std::atomic<qint64> m_pid {0};
    std::thread m_thread;
};

// Two real programs on one desktop. The first shows its window, saves a picture of it and closes it; it is held
// right after the picture, while it closes, and a second start on another folder is made then. Once the second
// has tried to hand its folder over (or waits, or runs), the first goes on. The second must show its own window
// on its folder, which its saves at exit leave as the last folder, instead of handing it to the one ending.
TEST(ProgramHandOver, AStartWhileTheWindowClosesOpensItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firstFolder = dir.filePath(QStringLiteral("first"));
    const QString secondFolder = dir.filePath(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(firstFolder) && QDir().mkpath(secondFolder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"QMK_RUNTIME_DIR", "QMK_CONFIG_DIR", "QMK_DATA_DIR", "QMK_DOCUMENTS_DIR"})
        environment.insert(QString::fromLatin1(variable), dir.filePath(QString::fromLatin1(variable)));
    environment.insert(QStringLiteral("QMK_SCREENSHOT_DELAY_MS"), QStringLiteral("0"));
    const auto start = [&](QProcess& program, const QString& folder, const QString& shot) {
        QProcessEnvironment own = environment;
        own.insert(QStringLiteral("QMK_SCREENSHOT"), dir.filePath(shot));
        program.setProcessEnvironment(own);
        program.start(QStringLiteral(QMK_PROGRAM_PATH), {folder});
        return program.waitForStarted();
    };

    QProcess first;
    ASSERT_TRUE(start(first, firstFolder, QStringLiteral("first.png")));
    StopOnFile closing(dir.path(), QStringLiteral("first.png"), first.processId());
    ASSERT_TRUE(WaitUntil([&] { return closing.Stopped() || first.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(closing.Stopped()) << first.readAllStandardError().constData();

    QProcess second;
    ASSERT_TRUE(start(second, secondFolder, QStringLiteral("second.png")));
    // Before its application starts, a socket is the hand-over's and a watch the wait for the lock.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> open = OpenDescriptors(second.processId());
        return second.state() == QProcess::NotRunning
               || std::any_of(open.begin(), open.end(), [](const std::string& target) {
                      return target.starts_with("socket:") || target == "anon_inode:inotify";
                  });
    }));
    closing.Continue();

    ASSERT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("second.png")))) << "the second start showed no window";
    ASSERT_TRUE(WaitUntil([&] { return first.state() == QProcess::NotRunning; }));
    EXPECT_EQ(first.exitCode(), 0);
    const ProfileStore profile(dir.filePath(QStringLiteral("QMK_CONFIG_DIR/Korvath Software/Quillmark.conf")));
    EXPECT_EQ(profile.string(QStringLiteral("Settings"), QStringLiteral("last_path_selected")), secondFolder);
}

}  // namespace
