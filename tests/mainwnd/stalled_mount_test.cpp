#include "file_dialog_test_support.h"
#include "main_window_fixture.h"
#include "modal_driver.h"
#include "opened_urls.h"
#include "window_thread_pulse.h"

#include "app/core/ini_file.h"
#include "app/favourites/favourites_file.h"
#include "app/instance/instance_message_server.h"
#include "app/instance/single_instance.h"
#include "engine/rename/key_state.h"
#include "engine/rename/rename_run.h"
#include "filelist/guarded_file_dialog.h"
#include "filelist/model/list_column.h"
#include "filelist/model/list_item_data.h"
#include "filelist/shell_list_ctrl.h"
#include "filelist/tree/mount_table.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "mainwnd/closing_saves.h"
#include "mainwnd/criteria_panels.h"
#include "mainwnd/dialogs/text_field_dialogs.h"
#include "mainwnd/main_commands.h"
#include "mainwnd/main_status_bar.h"
#include "mainwnd/own_files_at_start.h"
#include "mainwnd/window_control_ids.h"
#include "platform/app_paths.h"
#include "platform/fileops/temp_journal.h"
#include "platform/profile_ini_text.h"
#include "platform/thread_state.h"
#include "ui/edit_browse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Where the system allows it (as root), the stopped mount lives in a mount namespace of this program's
// own, so no other process of the machine meets it. Made before main, while the process has one thread.
const bool g_privateMounts = [] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

bool IsMounted(const QByteArray& folder)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const std::vector<MountEntry> mounts = ParseMountInfo(table.readAll());
    return IsMountPoint(mounts, folder);
}

// Kills the server once one stop of it has lasted kLongestStop: a window thread stuck on the mount then gets an
// error back, so the test fails instead of hanging. Only the time the server is stopped counts, and far more than
// any test spends stopped, so that a busy machine's slow steps never fire it.
class Watchdog {
public:
    static constexpr std::chrono::minutes kLongestStop {5};

    explicit Watchdog(qint64 pid) : m_thread([this, pid] { Watch(pid_t(pid)); }) { }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The server was stopped, or let go on or ended.
    void ServerStopped(bool stopped)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!stopped)
                m_stoppedSince.reset();
            else if (!m_stoppedSince)
                m_stoppedSince = Clock::now();
        }
        m_changed.notify_all();
    }

    bool Fired() const { return m_fired; }

private:
    using Clock = std::chrono::steady_clock;

    void Watch(pid_t pid)
    {
        std::unique_lock lock(m_mutex);
        while (!m_ended) {
            if (!m_stoppedSince) {
                m_changed.wait(lock);
            } else if (const Clock::time_point limit = *m_stoppedSince + kLongestStop; Clock::now() < limit) {
                m_changed.wait_until(lock, limit);
            } else {
                ::kill(pid, SIGKILL);
                m_fired = true;
                return;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    std::optional<Clock::time_point> m_stoppedSince;
    std::atomic<bool> m_fired {false};
    std::thread m_thread;
};

// Whether every thread of `process` has stopped: each takes a SIGSTOP only as it next runs, and one still running
// may answer the share's requests.
bool IsProcessStopped(pid_t process)
{
    const QDir threads(QStringLiteral("/proc/%1/task").arg(process));
    const QStringList ids = threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return !ids.isEmpty() && std::all_of(ids.cbegin(), ids.cend(), [&threads](const QString& id) {
        return StatFields(threads.filePath(id + QStringLiteral("/stat"))).value(0) == "T";
    });
}

// A real FUSE file system whose server is stopped, as a share whose server no longer answers, and the
// tree's mount table holding only it and "/".
class StalledMountTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            GTEST_SKIP() << "no /dev/fuse here: a FUSE file system cannot be mounted";
        if (!g_privateMounts)
            std::fprintf(stderr, "note: no private mount namespace; the stopped mount is seen machine-wide\n");
        ASSERT_TRUE(m_mountParent.isValid());
        m_mount = m_mountParent.filePath(QStringLiteral("share"));
        ASSERT_TRUE(QDir().mkpath(m_mount));
        QStringList arguments {m_mount};
        if (m_folderDelayMs > 0)
            arguments.append(QString::number(m_folderDelayMs));
        if (m_writable)
            arguments.append(QStringLiteral("writable"));
        if (m_flushDelayMs > 0)
            arguments.append(QStringLiteral("flush=%1").arg(m_flushDelayMs));
        // A group of its own: when the group of the test's launcher is orphaned (the shell that started it
        // ends), the kernel hangs up and continues its stopped members, and a server hung up there would
        // unmount the share. Out of that group, Ctrl+C no longer ends it: the end of this process does.
        m_server.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        m_server.start(QStringLiteral(QMK_STALLED_FUSE_SERVER), arguments);
        ASSERT_TRUE(m_server.waitForStarted(10'000));
        m_watchdog = std::make_unique<Watchdog>(m_server.processId());
        // The steps after a wait that the watchdog ended meet a share that is gone, and Qt's boxes and lists
        // about it would wait for an answer for ever: they are closed, so that the test ends and fails.
        QObject::connect(&m_afterWatchdog, &QTimer::timeout, [this] {
            if (!m_watchdog || !m_watchdog->Fired())
                return;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            else if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->inherits("QMessageBox"))
                modal->close();
        });
        m_afterWatchdog.start(100);
        const QByteArray folder = QFile::encodeName(m_mount);
        ASSERT_TRUE(WaitUntil([&] { return IsMounted(folder) || m_server.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(IsMounted(folder)) << m_server.readAllStandardError().constData();
        if (m_folderDelayMs == 0) {
            ASSERT_TRUE(SignalServer(SIGSTOP));
        }
        UseMountTable({{"/", "ext4", "/dev/root"}, {folder, "fuse.qmkstall", "qmkstall"}});
    }

    void TearDown() override
    {
        m_afterWatchdog.stop();
        EXPECT_FALSE(m_watchdog && m_watchdog->Fired()) << "a step waited on the stopped share until the watchdog";
        // The server goes first: whatever still waits on the mount then gets an error and ends.
        if (m_server.state() != QProcess::NotRunning) {
            SignalServer(SIGKILL);
            m_server.waitForFinished(10'000);
        }
        m_watchdog.reset();
        if (!m_mount.isEmpty() && IsMounted(QFile::encodeName(m_mount))
            && ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH) != 0)
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), m_mount});
        MainWindowTest::TearDown();
        UseMountTableFile(QString());
    }

    void SetServerStopped(bool stopped) { ASSERT_TRUE(SignalServer(stopped ? SIGSTOP : SIGCONT)); }

    // A server that has ended (the watchdog's kill) has process id 0, and a signal to 0 would stop or kill the
    // test's own process group. A stop returns once the share no longer answers.
    bool SignalServer(int signal)
    {
        const qint64 pid = m_server.processId();
        if (pid <= 0 || ::kill(pid_t(pid), signal) != 0)
            return false;
        if (m_watchdog)
            m_watchdog->ServerStopped(signal == SIGSTOP);
        return signal != SIGSTOP || WaitUntil([pid] { return IsProcessStopped(pid_t(pid)); });
    }

    // Whether the window takes keys: two typed into the path box arrive.
    bool TakesKeys(const QString& keys) const
    {
        QLineEdit* path = PathEdit();
        path->setFocus();
        path->clear();
        QTest::keyClicks(path, keys);
        return path->text() == keys;
    }

    // Right-clicks the list's first item, hands the menu that opens to `read` and closes it; false when none opened.
    // The window's thread is never held meanwhile.
    bool ReadFirstRowMenu(const std::function<void(const QMenu& menu)>& read)
    {
        CShellListCtrl& list = m_window->ListCtrl();
        const QPoint at = list.visualRect(list.Model().index(0, 0)).center();
        bool opened = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            watch.stop();
            opened = true;
            read(*menu);
            menu->close();
        });
        watch.start(20);
        const WindowThreadPulse pulse;
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, at);
        watch.stop();
        pulse.ExpectNeverHeld();
        return opened;
    }

    // Right-clicks the list's first item and chooses `application` under "Open with"; false when it is not offered.
    bool ChooseFromOpenWith(const QString& application)
    {
        CShellListCtrl& list = m_window->ListCtrl();
        const QPoint at = list.visualRect(list.Model().index(0, 0)).center();
        bool chosen = false;
        QTimer pick;
        QObject::connect(&pick, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            for (QAction* action : menu->actions()) {
                const bool openWith = action->menu() != nullptr && action->text() == QStringLiteral("打开方式(&H)");
                if (openWith && !action->menu()->isVisible())
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                if (action->text() == application) {
                    pick.stop();
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            }
        });
        pick.start(20);
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, at);
        pick.stop();
        return chosen;
    }

    QModelIndex TreeItemOf(const QString& path) const
    {
        const CShellTreeCtrl& tree = m_window->FolderTree();
        for (int row = 0; row < tree.model()->rowCount(); ++row) {
            const QModelIndex item = tree.model()->index(row, 0);
            if (tree.GetItemPath(item) == path)
                return item;
        }
        return {};
    }

    QLineEdit* PathEdit() const
    {
        return m_window->findChild<QWidget*>(ControlName(kControlPathBox))->findChild<QLineEdit*>();
    }

    bool TreeShows(const QString& text) const
    {
        const QAbstractItemModel* model = m_window->FolderTree().model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == text)
                return true;
        }
        return false;
    }

    struct ProgramRun {
        bool ended = false;
        int exitCode = -1;
        bool shown = false;
        QString told;
    };
    // Starts the real program in `environment`, which saves its window once shown and closes it.
    static ProgramRun RunProgram(QProcessEnvironment environment)
    {
        QTemporaryDir local;
        const QString shot = local.filePath(QStringLiteral("shown.png"));
        environment.insert(QStringLiteral("QMK_CONFIG_DIR"), local.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QMK_SCREENSHOT"), shot);
        environment.insert(QStringLiteral("QMK_SCREENSHOT_DELAY_MS"), QStringLiteral("0"));
        // A leak check at exit stops every thread with ptrace first and would wait for ever on a helper the share
        // holds; the program itself ends at once without one.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QMK_PROGRAM_PATH), QStringList());
        ProgramRun run;
        // Without the limits the start would wait until the watchdog ends the server.
        run.ended = WaitUntil([&] { return program.state() == QProcess::NotRunning; });
        if (!run.ended) {
            program.kill();
            program.waitForFinished(10'000);
        }
        run.exitCode = program.exitCode();
        run.shown = QFileInfo(shot).size() > 0;
        run.told = QString::fromLocal8Bit(program.readAllStandardError());
        return run;
    }

    // With a delay the share answers each request to open or read a folder after it and is not stopped.
    int m_folderDelayMs = 0;
    // Its folder "inner" takes files, which it keeps through a stop.
    bool m_writable = false;
    // With a delay the share answers each request to flush a file to its disk after it.
    int m_flushDelayMs = 0;
    QTemporaryDir m_mountParent;
    QString m_mount;
    QProcess m_server;
    std::unique_ptr<Watchdog> m_watchdog;
    QTimer m_afterWatchdog;
};

TEST_F(StalledMountTest, WindowStartsAnswersKeysAndGivesUpAJumpIntoTheMountOnEscape)
{
    // A call waiting on the mount would hold the window until the watchdog ends the server;
    // the one-second goal is measured outside the tests.
    const WindowThreadPulse pulse;
    CreateWindow();
    QLineEdit* path = PathEdit();
    ASSERT_NE(path, nullptr);
    path->setFocus();
    path->clear();
    QTest::keyClicks(path, QStringLiteral("ab"));
    EXPECT_EQ(path->text(), QStringLiteral("ab"));
    pulse.ExpectNeverHeld();
    ASSERT_TRUE(WaitUntil([&] { return TreeShows(m_mount + QStringLiteral(" (无响应)")); }));
    // A refresh neither asks the mount again nor forgets that it does not answer.
    m_window->FolderTree().Refresh();
    EXPECT_TRUE(TreeShows(m_mount + QStringLiteral(" (无响应)")));

    // Jumping into the mount waits with the busy cursor; Escape ends the wait.
    const QString listed = m_window->FolderTree().SelectedPath();
    bool sawWait = false;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (!cursor || cursor->shape() != Qt::WaitCursor)
            return;
        sawWait = true;
        escape.stop();
        QTest::keyClick(path, Qt::Key_Escape);
    });
    escape.start(20);
    path->setText(m_mount + QStringLiteral("/inner"));
    QTest::keyClick(path, Qt::Key_Return);
    escape.stop();
    EXPECT_TRUE(sawWait);
    EXPECT_TRUE(m_window->isVisible()) << "Escape ended the wait, not the window";
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("跳转到路径被取消"));
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), listed);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    path->clear();
    QTest::keyClicks(path, QStringLiteral("cd"));
    EXPECT_EQ(path->text(), QStringLiteral("cd"));
}

// What the kernel does when the shell that launched the tests ends while the server is stopped: the tests'
// process group is orphaned, and each member is hung up and continued. The test process itself is left out.
void HangUpChildrenInOwnGroup()
{
    const QDir processes(QStringLiteral("/proc"));
    for (const QString& name : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const pid_t pid = pid_t(name.toInt(&isNumber));
        if (!isNumber)
            continue;
        // "<state> <parent> <group> ..."
        const QList<QByteArray> fields = StatFields(processes.filePath(name + QStringLiteral("/stat")));
        if (fields.size() > 2 && fields[1].toInt() == ::getpid() && fields[2].toInt() == ::getpgrp()) {
            ::kill(pid, SIGHUP);
            ::kill(pid, SIGCONT);
        }
    }
}

TEST_F(StalledMountTest, MountStaysStoppedAndMarkedWhenTheLaunchersShellEnds)
{
    HangUpChildrenInOwnGroup();
    CreateWindow();
    EXPECT_TRUE(WaitUntil([&] { return TreeShows(m_mount + QStringLiteral(" (无响应)")); }));
    EXPECT_EQ(m_server.state(), QProcess::Running) << "the server was hung up with the tests";
}

// The jump dialog asks whether its path is a folder before it closes: on the mount that waits with the
// busy cursor, and Escape ends the wait and the jump.
TEST_F(StalledMountTest, JumpDialogIntoTheMountShowsTheWaitAndEscapeGivesTheWindowBack)
{
    CreateWindow();
    ASSERT_TRUE(WaitUntil([&] { return TreeShows(m_mount + QStringLiteral(" (无响应)")); }));
    const QString listed = m_window->FolderTree().SelectedPath();
    bool sawWait = false;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (!cursor || cursor->shape() != Qt::WaitCursor)
            return;
        sawWait = true;
        escape.stop();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Return in the dialog runs its check, which waits on the mount until the other timer presses Escape.
    ModalDriver<CJumpToPath> type(ModalTimes::Once, [&](CJumpToPath& shown) {
        auto* dialog = &shown;
        auto* edit = dialog->findChild<QLineEdit*>(ControlName(2022));
        edit->setText(m_mount + QStringLiteral("/inner"));
        escape.start(20);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_J, Qt::ControlModifier);
    type.Stop();
    escape.stop();
    EXPECT_TRUE(sawWait);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("跳转到路径被取消"));
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), listed);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// The path box's browse button opens the file dialog at the typed folder only once that folder
// answered: the dialog asks it on the window's thread. Escape gives the wait up and no dialog opens.
TEST_F(StalledMountTest, BrowsingFromAFolderOfTheMountShowsTheWaitAndEscapeOpensNoDialog)
{
    CreateWindow();
    bool sawWait = false;
    QStringList opened;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A dialog that opened after all is closed, so that the test ends either way.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened.append(QString::fromLatin1(modal->metaObject()->className()));
            modal->close();
            return;
        }
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (!sawWait && cursor && cursor->shape() == Qt::WaitCursor) {
            sawWait = true;
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        }
    });
    watch.start(20);
    PathEdit()->setText(m_mount + QStringLiteral("/inner"));
    QTest::mouseClick(m_window->PathBox().BrowseButton(), Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(sawWait);
    EXPECT_EQ(opened, QStringList());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// The file dialogs, opened as the window opens them, one in the mount's folder and one elsewhere: the
// mount's folder name is typed into the name box key by key. No key waits on the mount, the mount is
// named as not answering, OK leaves the dialog where it is, and Cancel closes it without waiting for the
// dialog's folder reader, which the mount holds.
TEST_F(StalledMountTest, FileDialogTypedIntoTheMountKeepsAnsweringAndCancels)
{
    CreateWindow();
    const QString mountParent = m_mountParent.path();
    struct Opening {
        const char* label;
        std::function<void()> open;
        QString typedBefore;
    };
    const std::vector<Opening> openings {
        {"path box, in the mount's folder",
         [&] {
             PathEdit()->setText(mountParent);
             QTest::mouseClick(m_window->PathBox().BrowseButton(), Qt::LeftButton);
         },
         QString()},
        {"favourites, elsewhere", [&] { m_window->OnFavouriteOpen(); }, mountParent + u'/'},
    };
    const QString keys = QStringLiteral("share/inner");
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.label);
        QString note;
        QString nameText;
        bool leftOpen = false;
        bool cancelled = false;
        ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& shown) {
            auto* dialog = &shown;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(opening.typedBefore);
            for (const QChar key : keys)
                QTest::keyClick(name, key.toLatin1());
            nameText = name->text();
            note = dialog->findChild<QLabel*>(QStringLiteral("silentNote"))->text();
            QTest::keyClick(name, Qt::Key_Return);
            leftOpen = dialog->isVisible();
            cancelled = true;
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        const WindowThreadPulse pulse;
        opening.open();
        drive.Stop();
        ASSERT_TRUE(cancelled) << "no file dialog opened";
        pulse.ExpectNeverHeld();
        EXPECT_EQ(nameText, opening.typedBefore + keys);
        EXPECT_EQ(note, m_mount + kSilentNote);
        EXPECT_TRUE(leftOpen) << "OK took a path that does not answer";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    }
}

// A share that answered while the dialog listed its folder and stopped since: a double click on it does
// not wait on the share, the dialog stays where it is and names the share as not answering, and Cancel
// closes it.
TEST_F(StalledMountTest, FileDialogStaysOutOfAShareThatStoppedSinceItWasListed)
{
    SetServerStopped(false);
    CreateWindow();
    QString entered;
    QString note;
    bool cancelled = false;
    ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& shown) {
        auto* dialog = &shown;
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QModelIndex share;
        const bool listed = WaitUntil([&] {
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            share = view->model()->match(first, Qt::DisplayRole, QStringLiteral("share"), 1, Qt::MatchExactly).value(0);
            return share.isValid();
        });
        if (!listed) {
            dialog->reject();
            return;
        }
        SetServerStopped(true);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(share).center());
        entered = dialog->directory().absolutePath();
        note = dialog->findChild<QLabel*>(QStringLiteral("silentNote"))->text();
        cancelled = true;
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    const WindowThreadPulse pulse;
    PathEdit()->setText(m_mountParent.path());
    QTest::mouseClick(m_window->PathBox().BrowseButton(), Qt::LeftButton);
    drive.Stop();
    ASSERT_TRUE(cancelled) << "no file dialog opened";
    pulse.ExpectNeverHeld();
    EXPECT_EQ(entered, m_mountParent.path());
    EXPECT_EQ(note, m_mount + kSilentNote);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// Where Qt's look-in list keeps each row's folder.
constexpr int kLookInUrlRole = Qt::UserRole + 1;

// Listing the mount's folder leaves Qt's folder reader waiting on the mount. The dialog names that
// folder as not answering, goes on with a fresh reader, lists the folder typed next and returns the
// file chosen there; the window's thread never waits a second meanwhile.
TEST_F(StalledMountTest, FileDialogWhoseReaderTheShareHoldsListsAnotherFolderAndReturnsAFileChosenThere)
{
    CreateWindow();
    CreateFile(QStringLiteral("pick.txt"));
    const QString other = QFileInfo(FilePath(QStringLiteral("pick.txt"))).absolutePath();
    QString note;
    bool listed = false;
    ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& shown) {
        auto* dialog = &shown;
        const auto* silent = dialog->findChild<QLabel*>(QStringLiteral("silentNote"));
        WaitUntil([&] { return silent->isVisible(); });
        note = silent->text();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(other);
        QTest::keyClick(name, Qt::Key_Return);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        listed = WaitUntil([&] { return ListedRow(*view, QStringLiteral("pick.txt")).isValid(); });
        if (!listed) {
            dialog->reject();
            return;
        }
        const QModelIndex pick = ListedRow(*view, QStringLiteral("pick.txt"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(pick).center());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    const WindowThreadPulse pulse;
    const QString chosen =
        GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), m_mountParent.path());
    pulse.ExpectNeverHeld();
    EXPECT_EQ(note, m_mountParent.path() + kSilentNote);
    EXPECT_TRUE(listed) << "the other folder was never listed";
    EXPECT_EQ(chosen, QDir(other).filePath(QStringLiteral("pick.txt")));
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// A sidebar place into a share that stopped since it was added: a click on it does not wait on the share,
// the dialog stays where it is and names the place as not answering, and Cancel closes it.
TEST_F(StalledMountTest, SidebarPlaceIntoAShareThatStoppedKeepsTheDialogAnswering)
{
    SetServerStopped(false);
    CreateWindow();
    CreateFile(QStringLiteral("pick.txt"));
    const QString start = QFileInfo(FilePath(QStringLiteral("pick.txt"))).absolutePath();
    const QUrl place = QUrl::fromLocalFile(m_mount + QStringLiteral("/inner"));
    QString stayedIn;
    QString note;
    bool cancelled = false;
    ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& shown) {
        auto* dialog = &shown;
        dialog->setSidebarUrls({place});
        auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        const QModelIndex row = sidebar->model()->index(0, 0);
        SetServerStopped(true);
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualRect(row).center());
        stayedIn = dialog->directory().absolutePath();
        note = dialog->findChild<QLabel*>(QStringLiteral("silentNote"))->text();
        cancelled = true;
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    const WindowThreadPulse pulse;
    EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), start).isEmpty());
    ASSERT_TRUE(cancelled) << "no file dialog opened";
    pulse.ExpectNeverHeld();
    EXPECT_EQ(stayedIn, start);
    EXPECT_EQ(note, place.toLocalFile() + kSilentNote);
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// A folder picked from the look-in list is entered when it answers. One on a share that stopped since
// the dialog listed it is not waited on: the dialog stays where it is and names the share as not
// answering, and Cancel closes it.
TEST_F(StalledMountTest, LookInFolderOfAShareThatStoppedKeepsTheDialogAnswering)
{
    SetServerStopped(false);
    CreateWindow();
    const QString inner = m_mount + QStringLiteral("/inner");
    struct Pick {
        const char* label;
        QString folder;
        bool stopFirst;
        QString entered;
        QString note;
    };
    const std::vector<Pick> picks {
        {"the share's folder, answering", m_mountParent.path(), false, m_mountParent.path(), QString()},
        {"the share, stopped since", m_mount, true, inner, m_mount + kSilentNote},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.label);
        QString entered;
        QString note;
        bool cancelled = false;
        const ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
            const auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            const bool listed = WaitUntil([&] { return ListedRow(*view, QStringLiteral("slow.txt")).isValid(); });
            if (pick.stopFirst) {
                SetServerStopped(true);
            }
            auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
            lookIn->showPopup();
            QAbstractItemView* list = lookIn->view();
            const QModelIndex row = lookIn->model()
                                        ->match(lookIn->model()->index(0, 0), kLookInUrlRole,
                                                QUrl::fromLocalFile(pick.folder), 1, Qt::MatchExactly)
                                        .value(0);
            if (!listed || !row.isValid() || !WaitUntil([&] { return list->isVisible(); })) {
                ADD_FAILURE() << "the folder or its row in the look-in list is missing";
                dialog.reject();
                return;
            }
            list->scrollTo(row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
            entered = dialog.directory().absolutePath();
            const auto* silent = dialog.findChild<QLabel*>(QStringLiteral("silentNote"));
            note = silent->isVisible() ? silent->text() : QString();
            cancelled = true;
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        const WindowThreadPulse pulse;
        EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), inner).isEmpty());
        ASSERT_TRUE(cancelled) << "no file dialog opened";
        pulse.ExpectNeverHeld();
        EXPECT_EQ(entered, pick.entered);
        EXPECT_EQ(note, pick.note);
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    }
}

// The look-in list's row of `url`, invalid when it has none.
QModelIndex LookInRow(const QComboBox& lookIn, const QUrl& url)
{
    return lookIn.model()->match(lookIn.model()->index(0, 0), kLookInUrlRole, url, 1, Qt::MatchExactly).value(0);
}

// A history folder on a share that answered when the dialog was built and stopped before the look-in
// list was opened: the list opens without waiting on it and leaves it out, keeps the history folder that
// answers, and the saved history keeps both.
TEST_F(StalledMountTest, LookInListOpenedAfterAShareStoppedLeavesOutItsHistoryFolder)
{
    SetServerStopped(false);
    CreateWindow();
    CreateFile(QStringLiteral("pick.txt"));
    const QString start = QFileInfo(FilePath(QStringLiteral("pick.txt"))).absolutePath();
    const QUrl inner = QUrl::fromLocalFile(m_mount + QStringLiteral("/inner"));
    const QUrl other = QUrl::fromLocalFile(m_mountParent.path());
    // Qt's dialog takes the saved history only once a dialog of its own has saved its state.
    const ModalDriver<GuardedFileDialog> cancel(ModalTimes::Once, [](GuardedFileDialog& dialog) { dialog.reject(); });
    GuardedFileDialog::GetExistingDirectory(m_window.get(), QStringLiteral("folder"), start);
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .setValue(QStringLiteral("FileDialog/history"), QStringList {inner.toString(), other.toString()});
    bool clicked = false;
    bool innerListed = true;
    bool otherListed = false;
    ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
        SetServerStopped(true);
        auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        clicked = true;
        QTest::mouseClick(lookIn, Qt::LeftButton);
        if (WaitUntil([&] { return lookIn->view()->isVisible(); })) {
            innerListed = LookInRow(*lookIn, inner).isValid();
            otherListed = LookInRow(*lookIn, other).isValid();
            lookIn->hidePopup();
        }
        dialog.reject();
    });
    const WindowThreadPulse pulse;
    EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), start).isEmpty());
    ASSERT_TRUE(clicked) << "no file dialog opened";
    pulse.ExpectNeverHeld();
    EXPECT_FALSE(innerListed) << "the stopped share's folder is in the look-in list";
    EXPECT_TRUE(otherListed) << "the history folder that answers is missing from the look-in list";
    const QStringList saved = QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
                                  .value(QStringLiteral("FileDialog/history"))
                                  .toStringList();
    EXPECT_TRUE(saved.contains(inner.toString()));
    EXPECT_TRUE(saved.contains(other.toString()));
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// Qt's look-in row "My Computer" checks that the working folder exists. A working folder on a share that
// stopped since the dialog was built is left for home: the pick does not wait on the share and the dialog
// shows "My Computer".
TEST_F(StalledMountTest, LookInMyComputerLeavesAWorkingFolderThatStoppedSinceTheDialogWasBuilt)
{
    SetServerStopped(false);
    CreateWindow();
    CreateFile(QStringLiteral("pick.txt"));
    const QString start = QFileInfo(FilePath(QStringLiteral("pick.txt"))).absolutePath();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_mount + QStringLiteral("/inner")));
    const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
    bool picked = false;
    QString workingFolder;
    bool computerListed = false;
    ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
        SetServerStopped(true);
        auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        // Opened by a click, the list would take no click on a row for a double click's time.
        QTest::keyClick(lookIn, Qt::Key_F4);
        QAbstractItemView* list = lookIn->view();
        const QModelIndex row = LookInRow(*lookIn, QUrl(QStringLiteral("file:")));
        if (!row.isValid() || !WaitUntil([&] { return list->isVisible(); })) {
            ADD_FAILURE() << "the look-in list has no row for \"My Computer\"";
            dialog.reject();
            return;
        }
        list->scrollTo(row);
        picked = true;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        workingFolder = QDir::currentPath();
        const auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        computerListed = WaitUntil([&] { return ListedRow(*view, QStringLiteral("/")).isValid(); });
        dialog.reject();
    });
    const WindowThreadPulse pulse;
    EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), start).isEmpty());
    ASSERT_TRUE(picked) << "no file dialog opened";
    pulse.ExpectNeverHeld();
    EXPECT_EQ(workingFolder, QDir::homePath());
    EXPECT_TRUE(computerListed) << "the dialog does not show \"My Computer\"";
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// Going up, back or into a folder's row, to a folder of a share that stopped since the dialog listed it:
// not waited on, the dialog stays where it is and names the folder as not answering.
TEST_F(StalledMountTest, UpBackAndFolderRowIntoAShareThatStoppedKeepTheDialogWhereItIs)
{
    CreateWindow();
    CreateFile(QStringLiteral("pick.txt"));
    const QString local = QFileInfo(FilePath(QStringLiteral("pick.txt"))).absolutePath();
    const QString inner = m_mount + QStringLiteral("/inner");
    struct Step {
        const char* label;
        QString openAt;
        QString listedName;
        QString thenAt;
        std::function<void(GuardedFileDialog&)> act;
        QString stays;
        QString silent;
    };
    const auto click = [](const char* button) {
        return [button](GuardedFileDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QToolButton*>(QLatin1String(button)), Qt::LeftButton);
        };
    };
    const auto backspace = [](GuardedFileDialog& dialog) {
        QTest::keyClick(dialog.findChild<QTreeView*>(QStringLiteral("treeView")), Qt::Key_Backspace);
    };
    const std::vector<Step> steps {
        {"up", inner, QStringLiteral("slow.txt"), QString(), click("toParentButton"), inner, m_mount},
        {"backspace", inner, QStringLiteral("slow.txt"), QString(), backspace, inner, m_mount},
        {"back", inner, QStringLiteral("slow.txt"), local, click("backButton"), local, inner},
        {"a folder's row", m_mount, QStringLiteral("inner"), QString(),
         [](GuardedFileDialog& dialog) {
             auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
             const QPoint at = view->visualRect(ListedRow(*view, QStringLiteral("inner"))).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
         },
         m_mount, inner},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        SetServerStopped(false);
        bool acted = false;
        QString stayedIn;
        QString note;
        const ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
            auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            bool listed = WaitUntil([&] { return ListedRow(*view, step.listedName).isValid(); });
            if (listed && !step.thenAt.isEmpty()) {
                dialog.setDirectory(step.thenAt);
                listed = WaitUntil([&] { return ListedRow(*view, QStringLiteral("pick.txt")).isValid(); });
            }
            SetServerStopped(true);
            if (!listed) {
                ADD_FAILURE() << "the dialog never listed its folder";
                dialog.reject();
                return;
            }
            view->setFocus();
            acted = true;
            step.act(dialog);
            stayedIn = dialog.directory().absolutePath();
            note = dialog.findChild<QLabel*>(QStringLiteral("silentNote"))->text();
            dialog.reject();
        });
        const WindowThreadPulse pulse;
        EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), step.openAt).isEmpty());
        ASSERT_TRUE(acted) << "no file dialog opened";
        pulse.ExpectNeverHeld();
        EXPECT_EQ(stayedIn, step.stays);
        EXPECT_EQ(note, step.silent + kSilentNote);
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    }
}

// Going home, making a folder, and renaming or deleting a row, in a share that stopped since the dialog
// listed it: not waited on, nothing is made, renamed, deleted or asked, the dialog stays where it is and
// names the folder as not answering. A name edited while the share still answered and taken
// after it stopped is left as it was.
TEST_F(StalledMountTest, HomeNewFolderRenameAndDeleteInAShareThatStoppedKeepTheDialogAnswering)
{
    CreateWindow();
    CreateFile(QStringLiteral("pick.txt"));
    const QString local = QFileInfo(FilePath(QStringLiteral("pick.txt"))).absolutePath();
    const QString inner = m_mount + QStringLiteral("/inner");
    const auto view = [](GuardedFileDialog& dialog) {
        return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    };
    const auto innerRow = [&view](GuardedFileDialog& dialog) {
        QTreeView* rows = view(dialog);
        const QPoint at = rows->visualRect(ListedRow(*rows, QStringLiteral("inner"))).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        return at;
    };
    // Right-clicks the row "inner" and clicks the menu's entry of that name.
    const auto fromMenu = [&view, &innerRow](const char* action) {
        return [&view, &innerRow, action](GuardedFileDialog& dialog) {
            const QPoint at = innerRow(dialog);
            QTimer pick;
            QObject::connect(&pick, &QTimer::timeout, [&pick, action] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr)
                    return;
                pick.stop();
                for (QAction* entry : menu->actions()) {
                    if (entry->objectName() == QLatin1String(action) && entry->isEnabled())
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
                }
                menu->close();
            });
            pick.start(10);
            QWidget* viewport = view(dialog)->viewport();
            QContextMenuEvent press(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &press);
        };
    };
    // An editor the step opened takes a new name; its delegate takes it once the window's thread is free.
    const auto renameTo = [&view](GuardedFileDialog& dialog) {
        const QPointer<QLineEdit> editor = view(dialog)->findChild<QLineEdit*>();
        if (editor.isNull() || !editor->isVisible())
            return;
        editor->setText(QStringLiteral("renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([&editor] { return editor.isNull() || !editor->isVisible(); }));
    };
    // Home is the dialog's shortcut, taken only while it is the active window.
    const auto activate = [](GuardedFileDialog& dialog) {
        dialog.activateWindow();
        EXPECT_TRUE(WaitUntil([&dialog] { return QApplication::activeWindow() == &dialog; }));
    };
    const QByteArray home = qgetenv("HOME");
    struct Step {
        const char* label;
        QString openAt;
        QString listedName;
        std::function<void(GuardedFileDialog&)> beforeStop;
        std::function<void(GuardedFileDialog&)> act;
        QString stays;
        QString silent;
    };
    const std::vector<Step> steps {
        {"go home", local, QStringLiteral("pick.txt"), nullptr,
         [&](GuardedFileDialog& dialog) {
             activate(dialog);
             qputenv("HOME", QFile::encodeName(inner));
             QTest::keyClick(view(dialog), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
             qputenv("HOME", home);
         },
         local, inner},
        {"new folder button", m_mount, QStringLiteral("inner"), nullptr,
         [](GuardedFileDialog& dialog) {
             QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton")), Qt::LeftButton);
         },
         m_mount, m_mount},
        {"menu's new folder", m_mount, QStringLiteral("inner"), nullptr, fromMenu("qt_new_folder_action"), m_mount,
         m_mount},
        {"menu's rename", m_mount, QStringLiteral("inner"), nullptr,
         [&](GuardedFileDialog& dialog) {
             fromMenu("qt_rename_action")(dialog);
             renameTo(dialog);
         },
         m_mount, m_mount},
        {"rename taken after the share stopped", m_mount, QStringLiteral("inner"),
         // As the menu's entry does: the focus the closing menu gives back would take the name at once here.
         [&](GuardedFileDialog& dialog) {
             innerRow(dialog);
             view(dialog)->edit(view(dialog)->currentIndex());
         },
         renameTo, m_mount, m_mount},
        {"menu's delete", m_mount, QStringLiteral("inner"), nullptr, fromMenu("qt_delete_action"), m_mount, m_mount},
        {"delete key", m_mount, QStringLiteral("inner"), nullptr,
         [&](GuardedFileDialog& dialog) { PressDeleteOn(dialog, *view(dialog), QStringLiteral("inner")); }, m_mount,
         m_mount},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        SetServerStopped(false);
        bool acted = false;
        QString stayedIn;
        QString note;
        bool rowKept = false;
        bool asked = false;
        const ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
            QTreeView* rows = view(dialog);
            const bool listed = WaitUntil([&] { return ListedRow(*rows, step.listedName).isValid(); });
            if (listed && step.beforeStop)
                step.beforeStop(dialog);
            SetServerStopped(true);
            if (!listed) {
                ADD_FAILURE() << "the dialog never listed its folder";
                dialog.reject();
                return;
            }
            // Qt's question before deleting, refused should it come.
            QTimer* refuse = ServeNextModal<QMessageBox>([&asked](QMessageBox& box) {
                asked = true;
                box.reject();
            });
            // Taking the focus from an open editor would take its name.
            if (!step.beforeStop)
                rows->setFocus();
            acted = true;
            step.act(dialog);
            delete refuse;
            stayedIn = dialog.directory().absolutePath();
            note = dialog.findChild<QLabel*>(QStringLiteral("silentNote"))->text();
            rowKept = ListedRow(*rows, step.listedName).isValid();
            dialog.reject();
        });
        const WindowThreadPulse pulse;
        EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), step.openAt).isEmpty());
        ASSERT_TRUE(acted) << "no file dialog opened";
        pulse.ExpectNeverHeld();
        EXPECT_EQ(stayedIn, step.stays);
        EXPECT_EQ(note, step.silent + kSilentNote);
        EXPECT_TRUE(rowKept);
        EXPECT_FALSE(asked);
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    }
}

// A share that stops while the question of a delete is open, and Yes: the window's thread never waits a
// second, the folder is named as not answering, and nothing of the share is removed once it answers again.
// A share that went away while the question was open: the removal says which item and why.
TEST_F(StalledMountTest, DeleteConfirmedAfterTheShareStoppedOrWentAwayKeepsTheDialogAnswering)
{
    CreateWindow();
    struct Case {
        const char* label;
        int signal;
        QString note;
        QString failure;
    };
    const std::vector<Case> cases {
        {"stopped", SIGSTOP, m_mount + kSilentNote, QString()},
        {"gone", SIGKILL, QString(), m_mount + QStringLiteral("/inner")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        SetServerStopped(false);
        bool asked = false;
        QString note;
        QStringList failure;
        const ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
            auto* rows = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!WaitUntil([&] { return ListedRow(*rows, QStringLiteral("inner")).isValid(); })) {
                ADD_FAILURE() << "the dialog never listed its folder";
                dialog.reject();
                return;
            }
            const QPointer<QTimer> yes = ServeNextModal<QMessageBox>([&](QMessageBox& box) {
                asked = true;
                EXPECT_TRUE(SignalServer(test.signal));
                if (test.signal == SIGKILL) {
                    EXPECT_TRUE(WaitUntil([&] { return m_server.state() == QProcess::NotRunning; }));
                }
                QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
            });
            PressDeleteOn(dialog, *rows, QStringLiteral("inner"));
            delete yes.data();
            const auto* silent = dialog.findChild<QLabel*>(QStringLiteral("silentNote"));
            const QPointer<QTimer> told = ServeNextModal<QMessageBox>([&failure](QMessageBox& box) {
                failure = LabelTexts(box);
                box.accept();
            });
            WaitUntil([&] { return silent->isVisible() || !failure.isEmpty(); });
            delete told.data();
            note = silent->isVisible() ? silent->text() : QString();
            dialog.reject();
        });
        const WindowThreadPulse pulse;
        EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), m_mount).isEmpty());
        pulse.ExpectNeverHeld();
        EXPECT_TRUE(asked);
        EXPECT_EQ(note, test.note);
        const QString told = failure.join(u'\n');
        EXPECT_TRUE(test.failure.isEmpty() ? told.isEmpty() : told.contains(test.failure)) << told.toStdString();
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
        if (test.signal == SIGSTOP) {
            SetServerStopped(false);
            EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(m_mount + QStringLiteral("/inner/slow.txt")); }));
        }
    }
}

// The share answering, slowly: each request to open or read a folder waits 1.2 s, so the dialog's folder
// reader gets the folder's rows only after 2.4 s, later than it may go without rows when nothing wakes
// it, and wakes every 1.2 s meanwhile.
class SlowMountTest : public StalledMountTest {
protected:
    SlowMountTest() { m_folderDelayMs = 1'200; }
};

// A dialog in a folder of the slow share lists it, is never told the share does not answer, and
// returns the file chosen there; the window's thread never waits a second meanwhile.
TEST_F(SlowMountTest, FileDialogListsAFolderOfASlowShareAndReturnsAFileChosenThere)
{
    CreateWindow();
    const QString inner = m_mount + QStringLiteral("/inner");
    bool listed = false;
    bool noted = false;
    const ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
        const auto* silent = dialog.findChild<QLabel*>(QStringLiteral("silentNote"));
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        listed = WaitUntil([&] {
            noted = noted || silent->isVisible();
            return ListedRow(*view, QStringLiteral("slow.txt")).isValid();
        });
        if (!listed) {
            dialog.reject();
            return;
        }
        const QModelIndex pick = ListedRow(*view, QStringLiteral("slow.txt"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(pick).center());
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    const WindowThreadPulse pulse;
    const QString chosen = GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), inner);
    pulse.ExpectNeverHeld();
    EXPECT_TRUE(listed) << "the slow share's folder was never listed";
    EXPECT_FALSE(noted) << "the slow share was named as not answering";
    EXPECT_EQ(chosen, inner + QStringLiteral("/slow.txt"));
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// Without a folder to start in (none shown yet, or "My Computer" shown last), Qt's dialog starts in
// the working folder. A program started in a share that stopped opens its dialog elsewhere, without
// the window's thread waiting a second.
TEST_F(StalledMountTest, FileDialogWithoutAFolderToStartInLeavesAWorkingFolderThatStopped)
{
    SetServerStopped(false);
    CreateWindow();
    QString openedIn;
    const ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        // Leaves the next dialog "My Computer" shown last.
        dialog.setDirectory(QString());
        dialog.reject();
    });
    GuardedFileDialog::GetExistingDirectory(m_window.get(), QStringLiteral("folder"), m_files.path());
    ASSERT_EQ(openedIn, m_files.path());
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog/lastVisited"));

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_mount + QStringLiteral("/inner")));
    const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
    SetServerStopped(true);
    openedIn.clear();
    const ModalDriver<GuardedFileDialog> look(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        dialog.reject();
    });
    const WindowThreadPulse pulse;
    EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), QString()).isEmpty());
    pulse.ExpectNeverHeld();
    EXPECT_EQ(openedIn, QDir::homePath());
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// Qt's file dialog, while it is built, goes to the folder a file dialog showed last and looks up its
// saved places and history. All three on a share that stopped since it was listed: the next dialog
// opens without waiting on the share, where it was asked to, without the share's place.
TEST_F(StalledMountTest, FileDialogLeavesOutSavedFoldersOfAShareThatStopped)
{
    SetServerStopped(false);
    CreateWindow();
    CreateFile(QStringLiteral("pick.txt"));
    const QString start = QFileInfo(FilePath(QStringLiteral("pick.txt"))).absolutePath();
    const QUrl inner = QUrl::fromLocalFile(m_mount + QStringLiteral("/inner"));
    bool shareListed = false;
    ModalDriver<GuardedFileDialog> cancel(ModalTimes::Once, [&](GuardedFileDialog& shown) {
        auto* dialog = &shown;
        const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        shareListed = WaitUntil([&] { return ListedRow(*view, QStringLiteral("inner")).isValid(); });
        dialog->reject();
    });
    GuardedFileDialog::GetExistingDirectory(m_window.get(), QStringLiteral("folder"), m_mount);
    ASSERT_TRUE(shareListed);
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.beginGroup(QStringLiteral("FileDialog"));
        settings.setValue(QStringLiteral("shortcuts"), QStringList {inner.toString()});
        settings.setValue(QStringLiteral("history"), QStringList {inner.toString()});
    }
    SetServerStopped(true);

    bool opened = false;
    QString openedIn;
    QList<QUrl> places;
    ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& shown) {
        auto* dialog = &shown;
        opened = true;
        openedIn = dialog->directory().absolutePath();
        places = dialog->sidebarUrls();
        dialog->reject();
    });
    const WindowThreadPulse pulse;
    EXPECT_TRUE(GuardedFileDialog::GetOpenFileName(m_window.get(), QStringLiteral("open"), start).isEmpty());
    ASSERT_TRUE(opened) << "no file dialog opened";
    pulse.ExpectNeverHeld();
    EXPECT_EQ(openedIn, start);
    EXPECT_FALSE(places.contains(inner));
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    // Kept for when the share answers again.
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    EXPECT_TRUE(settings.value(QStringLiteral("shortcuts")).toStringList().contains(inner.toString()));
    EXPECT_TRUE(settings.value(QStringLiteral("history")).toStringList().contains(inner.toString()));
}

TEST_F(StalledMountTest, LastFolderOnTheMountDoesNotHoldTheStartUp)
{
    m_profile->writeString(QStringLiteral("Settings"), QStringLiteral("last_path_selected"),
                           m_mount + QStringLiteral("/inner"));
    // Without a limit the start would wait until the watchdog ends the server.
    const WindowThreadPulse pulse;
    CreateWindow();
    pulse.ExpectNeverHeld();
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), AppPaths::documentsFolder());
    QLineEdit* path = PathEdit();
    path->setFocus();
    path->clear();
    QTest::keyClicks(path, QStringLiteral("ab"));
    EXPECT_EQ(path->text(), QStringLiteral("ab"));
}

TEST_F(StalledMountTest, StartOnAFolderOfTheMountGivesItUpInsteadOfWaiting)
{
    QStringList told;
    const ModalDriver<QDialog> answer(ModalTimes::EveryTick, [&](QDialog& box) {
        told.append(LabelTexts(box));
        box.reject();
    });
    const WindowThreadPulse pulse;
    const QString inner = m_mount + QStringLiteral("/inner");
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QStringLiteral("/here:") + inner);
    m_window->show();
    pulse.ExpectNeverHeld();
    ASSERT_TRUE(WaitUntil([&] { return !told.isEmpty(); }));
    // The path that did not answer counts as a file; its folder, the mount, is the one not found.
    EXPECT_TRUE(told.join(u' ').contains(QStringLiteral("找不到文件夹: ") + m_mount)) << told.join(u' ').toStdString();
    // Nothing else is listed in its place.
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), QString());
    QLineEdit* path = PathEdit();
    path->setFocus();
    path->clear();
    QTest::keyClicks(path, QStringLiteral("ab"));
    EXPECT_EQ(path->text(), QStringLiteral("ab"));
}

TEST_F(StalledMountTest, SecondStartHandsItsPathsOver)
{
    CreateWindow();
    CreateFile(QStringLiteral("a.txt"));
    CreateFile(QStringLiteral("b.txt"));
    CreateFile(QStringLiteral("c.txt"));
    InstanceMessageServer server;
    ASSERT_TRUE(server.Listen(InstanceSocketPath()));
    m_window->ServeHandOver(server);

    std::atomic<int> delivered {-1};
    std::thread second([&] {
        delivered = HandCommandLineOver(InstanceSocketPath(),
                                        QStringLiteral("/here:") + FilePath("a.txt") + u'|' + FilePath("c.txt"))
                        ? 1
                        : 0;
    });
    const bool ended = WaitUntil([&] { return delivered >= 0; });
    second.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(delivered, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_window->ListCtrl().Model().GetSelectedCount() == 2; }));
    EXPECT_EQ(m_window->FolderTree().SelectedPath(), m_files.path());
}

// The real program started on a path of the mount while another one runs: whether the path exists is
// asked on a helper thread with a limit, so the path is handed over at once instead of the start
// waiting for the share; the running window waits on it with the busy cursor until Escape.
TEST_F(StalledMountTest, SecondProgramStartOnAPathOfTheMountHandsItOverWithoutWaiting)
{
    CreateWindow();
    int exitCode = 0;
    InstanceLock lock;
    ASSERT_TRUE(CheckSingleInstance(QString(), exitCode, lock)) << "this process holds the desktop's instance lock";
    InstanceMessageServer server;
    ASSERT_TRUE(server.Listen(InstanceSocketPath()));
    m_window->ServeHandOver(server);
    // The path, then its folder, the mount itself: each wait is given up.
    int waits = 0;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (!cursor || cursor->shape() != Qt::WaitCursor)
            return;
        ++waits;
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
    });
    escape.start(20);

    QProcess second;
    // A leak check at exit (sanitizer builds) stops every thread with ptrace first, and waits for ever on the
    // helper thread that the share holds; the program itself ends at once without one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(QMK_PROGRAM_PATH), {m_mount + QStringLiteral("/inner")});
    // Without the limit the start would wait until the watchdog ends the server.
    ASSERT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }))
        << "the second start still waits on the share";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    ASSERT_TRUE(WaitUntil([&] { return waits > 0 && QGuiApplication::overrideCursor() == nullptr; }));
    escape.stop();
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// A share that answered when the window started and stopped before its listing: the start folder is
// listed on the listing thread, so the window shows and takes keys, and Escape gives the listing up.
TEST_F(StalledMountTest, StartFolderOnAShareThatStopsIsListedWithoutHoldingTheWindow)
{
    SetServerStopped(false);
    UseMountTable({{"/", "ext4", "/dev/root"}, {QFile::encodeName(m_mount), "fuse.sshfs", "server:/share"}});
    const QString inner = m_mount + QStringLiteral("/inner");
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QStringLiteral("/here:") + inner);
    SetServerStopped(true);
    m_window->show();
    ASSERT_TRUE(WaitUntil([&] { return m_window->IsListingBusy() && PathEdit()->text() == inner; }));
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    EXPECT_TRUE(m_window->IsListingBusy()) << "the listing cannot have ended: the share does not answer";

    // Escape gives the listing up without waiting for its thread: the window answers at once, and
    // the box that says the thread is given up comes later, while the window goes on; a wait on the
    // share would hold the window until the watchdog ends the server.
    const ModalBoxWatcher boxes;
    QTest::keyClick(&m_window->ListCtrl(), Qt::Key_Escape);
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_FALSE(m_window->IsListingBusy());
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane),
              QStringLiteral("Scan aborted - list may be incomplete"));
    EXPECT_TRUE(TakesKeys(QStringLiteral("cd")));

    // A folder listed meanwhile gets its own rows, and keeps them once the stuck thread is given up.
    CreateFile(QStringLiteral("a.txt"));
    ListFiles();
    EXPECT_EQ(RowNames(), QStringList {QStringLiteral("a.txt")});
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts().isEmpty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList {QStringLiteral("Fatal error: thread will be terminated!")});
    EXPECT_EQ(RowNames(), QStringList {QStringLiteral("a.txt")});
    EXPECT_FALSE(m_window->IsListingBusy());
    EXPECT_TRUE(TakesKeys(QStringLiteral("ef")));
}

// A row listed from a share that stopped answering afterwards: a right click on it opens the list's menu at
// once, the desktop's items included, from what the list knows of the row rather than from the share.
TEST_F(StalledMountTest, RightClickOnARowOfAShareThatStoppedOpensTheMenu)
{
    SetServerStopped(false);
    UseMountTable({{"/", "ext4", "/dev/root"}, {QFile::encodeName(m_mount), "fuse.sshfs", "server:/share"}});
    m_window = std::make_unique<CQuillmarkDlg>(*m_profile, m_iniPath, QStringLiteral("/here:") + m_mount);
    m_window->show();
    ASSERT_TRUE(WaitUntil([&] { return PathEdit()->text() == m_mount && RowNames() == QStringList {"inner"}; }));
    WaitForListing();
    SetServerStopped(true);

    QStringList offered;
    // A stat of the row on the window's thread would wait until the watchdog ends the server;
    // the one-second goal is measured outside the tests.
    EXPECT_TRUE(ReadFirstRowMenu([&offered](const QMenu& menu) {
        for (const QAction* action : menu.actions())
            offered << action->text();
    }));
    EXPECT_TRUE(offered.contains(QStringLiteral("打开(&O)"))) << offered.join(u'|').toStdString();
    EXPECT_EQ(m_window->ListCtrl().Model().GetSelectedRows(), std::vector<int> {0});
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// A right click on the mount's item in the tree opens the menu at once: the item is a folder of the
// tree, and nothing asks the mount whether it is one. Moving the mount to the trash from that menu
// waits with the busy cursor until Escape.
TEST_F(StalledMountTest, RightClickOnTheMountInTheTreeOpensTheMenuAndTrashWaitsUntilEscape)
{
    CreateWindow();
    ASSERT_TRUE(WaitUntil([&] { return TreeShows(m_mount + QStringLiteral(" (无响应)")); }));
    CShellTreeCtrl& tree = m_window->FolderTree();
    const QModelIndex item = TreeItemOf(m_mount);
    ASSERT_TRUE(item.isValid());
    tree.scrollTo(item);
    for (const bool trash : {false, true}) {
        SCOPED_TRACE(trash ? "trash" : "menu only");
        QStringList offered;
        bool sawWait = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::WaitCursor) {
                sawWait = true;
                watch.stop();
                QTest::keyClick(m_window.get(), Qt::Key_Escape);
                return;
            }
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible() || !offered.isEmpty())
                return;
            QAction* trashItem = nullptr;
            for (QAction* action : menu->actions()) {
                offered << action->text();
                if (action->text() == QStringLiteral("移到回收站(&D)"))
                    trashItem = action;
            }
            if (!trash || !trashItem) {
                watch.stop();
                menu->close();
                return;
            }
            menu->setActiveAction(trashItem);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        watch.start(20);
        // A stat of the item on the window's thread would hold the window until the watchdog ends the server.
        const WindowThreadPulse pulse;
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualRect(item).center());
        EXPECT_TRUE(WaitUntil([&] { return !offered.isEmpty() && (!trash || sawWait) && !watch.isActive(); }));
        pulse.ExpectNeverHeld();
        watch.stop();
        EXPECT_TRUE(offered.contains(QStringLiteral("打开(&O)"))) << offered.join(u'|').toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    }
}

// The favourites file of the last session on the mount: the start gives it up after a moment and
// says so, and reverting to it or opening it from the recent files waits with the busy cursor until
// Escape, which leaves the criteria as they are.
TEST_F(StalledMountTest, FavouritesFileOnTheMountIsReadWithoutHoldingTheWindow)
{
    const QString favourite = m_mount + QStringLiteral("/inner/set.qmk");
    {
        CINIFile ini;
        ini.SetPath(m_iniPath);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Preferences"), QStringLiteral("Favourite Path"), favourite));
    }
    m_profile->writeString(QStringLiteral("Recent File List"), QStringLiteral("File1"), favourite);
    {
        const ModalBoxWatcher boxes;
        const WindowThreadPulse pulse;
        CreateWindow();
        pulse.ExpectNeverHeld();
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts().isEmpty(); }));
        EXPECT_TRUE(boxes.Texts().join(u' ').contains(QStringLiteral("File ") + favourite
                                                      + QStringLiteral(" could not be opened. (无响应)")))
            << boxes.Texts().join(u' ').toStdString();
    }
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

    // Each wait given up says so, except the recent file's check, which gives up as a jump does.
    struct Command {
        const char* label;
        std::function<void()> run;
        QString told;
    };
    const std::vector<Command> commands {
        {"revert", [&] { m_window->OnCommand(kCommandRevertFavourite); },
         QStringLiteral("File ") + favourite + QStringLiteral(" could not be opened. (无响应)")},
        {"recent file", [&] { m_window->OnCommand(kCommandRecentFileFirst); }, QString()},
        {"save", [&] { m_window->OnCommand(kCommandFavouriteSave); },
         QStringLiteral("File ") + favourite + QStringLiteral(" could not be saved. (无响应)")},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.label);
        const ModalBoxWatcher boxes;
        bool sawWait = false;
        QTimer escape;
        QObject::connect(&escape, &QTimer::timeout, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            if (!cursor || cursor->shape() != Qt::WaitCursor)
                return;
            sawWait = true;
            escape.stop();
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        });
        escape.start(20);
        command.run();
        escape.stop();
        EXPECT_TRUE(sawWait);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(m_window->Preferences().favouritePath, favourite);
        if (command.told.isEmpty())
            EXPECT_EQ(boxes.Texts(), QStringList());
        else
            EXPECT_TRUE(boxes.Texts().join(u' ').contains(command.told)) << boxes.Texts().join(u' ').toStdString();
        EXPECT_TRUE(TakesKeys(QStringLiteral("cd")));
    }
}

// A favourites file given up at start was never read: the criteria on show are the defaults, and the save
// at exit must not put them in its place once the share answers again.
TEST_F(StalledMountTest, FavouritesFileGivenUpAtStartIsNotSavedOverAtExit)
{
    {
        CINIFile ini;
        ini.SetPath(m_iniPath);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Preferences"), QStringLiteral("Favourite Path"),
                                    m_mount + QStringLiteral("/inner/set.qmk")));
    }
    WritePreference(QStringLiteral("Auto Save Favourite On Exit"), 1);
    {
        const ModalBoxWatcher boxes;
        CreateWindow();
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts().isEmpty(); }));
    }
    SetServerStopped(false);
    const ModalBoxWatcher boxes;
    CloseWindow();
    // This share takes no writes: a save would have said that it failed.
    EXPECT_EQ(boxes.Texts(), QStringList());
}

// A favourites file that cannot be read at start, whatever the reason, leaves every criterion at its default:
// no field empty, no box unchecked that is checked by default.
TEST_F(StalledMountTest, FavouritesFileNotReadAtStartLeavesEveryCriterionAtItsDefault)
{
    const QString folder = m_mountParent.filePath(QStringLiteral("folder.qmk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString defaults = m_mountParent.filePath(QStringLiteral("defaults.qmk"));
    ASSERT_TRUE(WriteFavouritesFile(defaults, ReadFavouritesFile(QString())));
    struct Case {
        const char* reason;
        QString path;
    };
    const Case cases[] = {
        {"missing", m_mountParent.filePath(QStringLiteral("gone.qmk"))},
        {"not a regular file", folder},
        {"on a share that does not answer", m_mount + QStringLiteral("/inner/set.qmk")},
        // Regular, and no read of it ever succeeds.
        {"unreadable", QStringLiteral("/proc/self/mem")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reason);
        {
            CINIFile ini;
            ini.SetPath(m_iniPath);
            ASSERT_TRUE(ini.WriteString(QStringLiteral("Preferences"), QStringLiteral("Favourite Path"), test.path));
        }
        {
            const ModalBoxWatcher boxes;
            CreateWindow();
        }
        FavouriteSetup shown = m_window->CurrentSetup();
        shown.storedFolder.clear();
        const QString written = m_mountParent.filePath(QStringLiteral("shown.qmk"));
        QFile::remove(written);
        ASSERT_TRUE(WriteFavouritesFile(written, shown));
        CloseWindow();
        EXPECT_EQ(bytesOf(written), bytesOf(defaults));
    }
}

// Ctrl+O with the favourites file on a share that stopped: the dialog opens after a moment where it would without
// the file, names the file as not answering and takes keys. Once the share answers, the dialog goes to the file's
// folder, and Escape closes it and gives the window back.
TEST_F(StalledMountTest, OpenFavouritesFromAShareThatStoppedOpensTheDialogAndSaysSo)
{
    const QString favourite = m_mount + QStringLiteral("/inner/set.qmk");
    {
        CINIFile ini;
        ini.SetPath(m_iniPath);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Preferences"), QStringLiteral("Favourite Path"), favourite));
    }
    {
        const ModalBoxWatcher boxes;
        CreateWindow();
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts().isEmpty(); }));
    }
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

    bool opened = false;
    QString note;
    QString typed;
    bool wentToTheFile = false;
    bool noteGone = false;
    ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
        opened = true;
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("silentNote"));
        note = label->isVisible() ? label->text() : QString();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral("ab"));
        typed = name->text();
        name->clear();
        SetServerStopped(false);
        wentToTheFile =
            WaitUntil([&] { return dialog.directory().absolutePath() == m_mount + QStringLiteral("/inner"); });
        noteGone = !label->isVisible();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    const WindowThreadPulse pulse;
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    drive.Stop();
    pulse.ExpectNeverHeld();
    ASSERT_TRUE(opened) << "no file dialog opened";
    EXPECT_EQ(note, favourite + kSilentNote);
    EXPECT_EQ(typed, QStringLiteral("ab"));
    EXPECT_TRUE(wentToTheFile);
    EXPECT_TRUE(noteGone);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("打开收藏已取消"));
    EXPECT_TRUE(TakesKeys(QStringLiteral("cd")));
}

// Opening the mount's item by hand: its folders are read on a helper thread, the busy cursor shows the
// wait, and Escape closes the item again.
TEST_F(StalledMountTest, ExpandingTheMountByHandShowsTheWaitAndEscapeEndsIt)
{
    CreateWindow();
    CShellTreeCtrl& tree = m_window->FolderTree();
    const QModelIndex item = TreeItemOf(m_mount);
    ASSERT_TRUE(item.isValid());
    tree.scrollTo(item);
    const QRect row = tree.visualRect(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - tree.indentation() / 2, row.center().y()));
    ASSERT_TRUE(tree.IsFillPending()) << "the item did not open";
    EXPECT_TRUE(WaitUntil([&] { return tree.viewport()->cursor().shape() == Qt::BusyCursor; }));
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));

    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Escape);
    EXPECT_FALSE(tree.IsFillPending());
    EXPECT_FALSE(tree.isExpanded(item));
    EXPECT_NE(tree.viewport()->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(TakesKeys(QStringLiteral("cd")));
}

// The home folder on the mount: the tree shows it and marks it, and nothing on the window's thread
// waits for it.
TEST_F(StalledMountTest, HomeFolderOnTheMountIsAskedOffTheWindowsThread)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_mount + QStringLiteral("/inner")));
    const WindowThreadPulse pulse;
    CreateWindow();
    qputenv("HOME", home);
    pulse.ExpectNeverHeld();
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    EXPECT_TRUE(WaitUntil([&] { return TreeShows(QStringLiteral("主文件夹 (无响应)")); }));
}

// The config folder on a share that answered at the start and stopped since: closing takes the window off
// the screen before it waits for the saves, gives them up after a bounded wait instead of holding the
// program's end for ever, and names on stderr what was not saved.
TEST_F(StalledMountTest, ClosingWithTheConfigFolderOnAShareThatStoppedEndsAndSaysWhatWasNotSaved)
{
    SetServerStopped(false);
    const QString folder = m_mount + QStringLiteral("/inner");
    m_profile = std::make_unique<ProfileStore>(folder + QStringLiteral("/profile.conf"));
    m_iniPath = folder + QStringLiteral("/Quillmark.ini");
    {
        // The share takes no writes: the window's first ones say so.
        const ModalBoxWatcher boxes;
        CreateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    SetServerStopped(true);

    QElapsedTimer sinceHidden;
    QObject::connect(m_window->windowHandle(), &QWindow::visibleChanged, [&](bool visible) {
        if (!visible && !sinceHidden.isValid())
            sinceHidden.start();
    });
    testing::internal::CaptureStderr();
    const WindowThreadPulse pulse;
    m_window->OnCommand(kCommandExit);
    pulse.ExpectNeverHeld();
    const qint64 offScreen = sinceHidden.isValid() ? sinceHidden.elapsed() : -1;
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(m_window->isVisible());
    for (const QString& file : {m_profile->filePath(), m_iniPath})
        EXPECT_NE(told.find((file + QStringLiteral(" could not be saved")).toStdString()), std::string::npos) << told;
    // Saves given up were waited for their whole limit, which a slow machine only lengthens: the window left
    // the screen before that wait, not after it.
    EXPECT_GE(offScreen, kClosingSavesAnswerMs) << "the window stayed on the screen while the saves were waited for";
}

// The profile and the preferences file of a config folder on a share that stopped before the start: each is
// given up after a moment and said so once, the window shows on the defaults and takes keys, and closing,
// with the share answering again, writes over neither.
TEST_F(StalledMountTest, OwnFilesOnAShareThatStoppedAreGivenUpAtStartAndNotSavedOverAtExit)
{
    const QString folder = m_mount + QStringLiteral("/inner");
    const QString profilePath = folder + QStringLiteral("/profile.conf");
    m_iniPath = folder + QStringLiteral("/Quillmark.ini");
    testing::internal::CaptureStderr();
    {
        const ModalBoxWatcher boxes;
        // Without a limit the start would wait until the watchdog ends the server.
        const WindowThreadPulse pulse;
        m_profile = OpenProfileAtStart(profilePath);
        CreateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        pulse.ExpectNeverHeld();
        ASSERT_TRUE(WaitUntil([&] { return boxes.Texts().size() >= 2; }));
        for (const QString& file : {profilePath, m_iniPath})
            EXPECT_EQ(boxes.Texts()
                          .filter(QStringLiteral("File ") + file + QStringLiteral(" could not be opened. (无响应)"))
                          .size(),
                      1)
                << boxes.Texts().join(u' ').toStdString();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    for (const QString& file : {profilePath, m_iniPath})
        EXPECT_NE(told.find((file + QStringLiteral(" does not answer")).toStdString()), std::string::npos) << told;
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    EXPECT_EQ(m_window->Preferences().sortColumn, PreferenceSet().sortColumn);

    // This share takes no writes: a save would say that it failed.
    SetServerStopped(false);
    const ModalBoxWatcher boxes;
    testing::internal::CaptureStderr();
    const WindowThreadPulse closingPulse;
    m_window->OnCommand(kCommandExit);
    closingPulse.ExpectNeverHeld();
    const std::string closing = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(closing.find("could not be saved"), std::string::npos) << closing;
    // Stores opened later in the program (the splitter's, the closing saves') neither read nor write it either.
    EXPECT_EQ(ProfileStore(profilePath).readProblem(), QStringLiteral("(无响应)"));
}

// The temporaries journal in a data folder on a share that stopped: its start is given up after a moment, and a
// rename that notes its folder meanwhile is not held by the start still waiting on the share.
TEST_F(StalledMountTest, JournalOnAShareThatStoppedHoldsNeitherTheStartNorTheRenames)
{
    const QByteArray folder = QFile::encodeName(m_mount + QStringLiteral("/inner/Quillmark/journal"));
    testing::internal::CaptureStderr();
    const JournalStart start = StartJournalAtStart(folder, {});
    EXPECT_FALSE(JournalAnswered(start, folder, kOwnFileAnswerMs));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(folder.toStdString() + " does not answer"), std::string::npos) << told;

    std::atomic<bool> noted {false};
    std::thread rename([&] {
        noteTempFolder(QFile::encodeName(m_files.path()));
        noted = true;
    });
    const bool ended = WaitUntil([&] { return noted.load(); });
    // The server goes first: a note held by the journal's start then ends too, and the thread can be joined.
    if (!ended)
        SignalServer(SIGKILL);
    rename.join();
    EXPECT_TRUE(ended) << "noting a folder waited for the journal's start";
    // The start ends on the share gone, not on the folder the mount hid once it is unmounted: a journal started
    // there would be this process's for the tests that follow.
    SignalServer(SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return start->TakeWithin(0).has_value(); }));
}

// The real program with its data folder on a share that stopped: it shows its window (the screenshot it takes once
// shown, which also closes it), says on stderr that the folder did not answer, and ends at once. The config
// folder's files are told in boxes before the window shows: the window test above answers those.
TEST_F(StalledMountTest, ProgramWithItsDataFolderOnAShareThatStoppedShowsItsWindowAndEnds)
{
    const QString data = m_mount + QStringLiteral("/inner/Quillmark");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program's own folder alone: the toolkit's folders stay local.
    environment.insert(QStringLiteral("QMK_DATA_DIR"), data);
    const ProgramRun run = RunProgram(environment);
    ASSERT_TRUE(run.ended) << "the program still waits on the share";
    EXPECT_EQ(run.exitCode, 0) << run.told.toStdString();
    EXPECT_TRUE(run.shown) << "the window never showed";
    EXPECT_TRUE(run.told.contains(data + QStringLiteral("/journal does not answer"))) << run.told.toStdString();
}

// The real program with the home folder, or the config folder alone, on a share that stopped: the toolkit, X and
// fontconfig read their own files there before the program's first line, so without stand-ins the window never
// showed. The program's own files are kept local here: those on the share are the tests above.
TEST_F(StalledMountTest, ProgramWithTheUsersFoldersOnAShareThatStoppedShowsItsWindowAndEnds)
{
    const QString inner = m_mount + QStringLiteral("/inner");
    const struct {
        const char* label;
        QString home;
        QString configHome;
        QString silent;
    } cases[] = {
        // The XDG folders left unset follow the home folder, as on most desktops.
        {"home", m_mount, QString(), m_mount},
        {"config home", m_settings.path(), inner, inner},
    };
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.label);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), probe.home);
        // The documents folder too, where the tree starts: the home folder's when nothing else names it.
        for (const char* variable :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "QMK_DOCUMENTS_DIR"})
            environment.remove(QString::fromLatin1(variable));
        if (!probe.configHome.isEmpty())
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), probe.configHome);
        const ProgramRun run = RunProgram(environment);
        ASSERT_TRUE(run.ended) << "the program still waits on the share";
        EXPECT_EQ(run.exitCode, 0) << run.told.toStdString();
        EXPECT_TRUE(run.shown) << "the window never showed";
        EXPECT_TRUE(run.told.contains(probe.silent + QStringLiteral(" does not answer"))
                    && run.told.contains("instead"))
            << run.told.toStdString();
    }
}

// The real program on an X display that admits only holders of its key, with the home folder on a share that
// stopped: with the key named by XAUTHORITY the window shows; with it only in the home folder X cannot be reached,
// and the program says so and ends rather than wait.
TEST_F(StalledMountTest, ProgramWithItsHomeOnAShareThatStoppedReachesAnXDisplayOnlyWithAKeyElsewhere)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xauth")).isEmpty())
        GTEST_SKIP() << "no Xvfb or xauth here";
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString key = local.filePath(QStringLiteral("key"));
    // The server takes every key of its file, whatever display it names; a client takes only its display's.
    const auto addKey = [&key](const QString& display) {
        QProcess keyMaker;
        keyMaker.setStandardErrorFile(QProcess::nullDevice());
        keyMaker.start(QStringLiteral("xauth"),
                       {QStringLiteral("-f"), key, QStringLiteral("add"), display, QStringLiteral("."),
                        QStringLiteral("0123456789abcdef0123456789abcdef")});
        return keyMaker.waitForFinished(30'000) && keyMaker.exitCode() == 0;
    };
    ASSERT_TRUE(addKey(QStringLiteral(":0")));
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-auth"),
                                          key, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const auto stopServer = qScopeGuard([&server] {
        server.terminate();
        if (!server.waitForFinished(10'000))
            server.kill();
    });
    QByteArray number;
    ASSERT_TRUE(WaitUntil([&] {
        number += server.readAllStandardOutput();
        return number.endsWith('\n') || server.state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(number.endsWith('\n')) << server.readAllStandardError().constData();
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    ASSERT_TRUE(addKey(display));

    const struct {
        const char* label;
        bool keyElsewhere;
    } cases[] = {{"key named by XAUTHORITY", true}, {"key only in the home folder", false}};
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.label);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_mount);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QMK_DOCUMENTS_DIR",
                                     "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("DISPLAY"), display);
        if (probe.keyElsewhere)
            environment.insert(QStringLiteral("XAUTHORITY"), key);
        const ProgramRun run = RunProgram(environment);
        ASSERT_TRUE(run.ended) << "the program still waits on the share";
        EXPECT_EQ(run.shown, probe.keyElsewhere) << run.told.toStdString();
        EXPECT_EQ(run.exitCode, probe.keyElsewhere ? 0 : 1) << run.told.toStdString();
        EXPECT_EQ(run.told.contains(m_mount + QStringLiteral("/.Xauthority, and that folder does not answer")),
                  !probe.keyElsewhere)
            << run.told.toStdString();
    }
}

// The favourites file saved at exit on a share that stopped since the start: it is given up after a moment and
// said to be unsaved, and the preferences and profile saved after it still reach the disk.
TEST_F(StalledMountTest, FavouritesFileSavedAtExitOnAShareThatStoppedKeepsNothingElseFromTheDisk)
{
    SetServerStopped(false);
    const QString favourite = m_mount + QStringLiteral("/inner/set.qmk");
    {
        CINIFile ini;
        ini.SetPath(m_iniPath);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Preferences"), QStringLiteral("Favourite Path"), favourite));
    }
    WritePreference(QStringLiteral("Auto Save Favourite On Exit"), 1);
    CreateWindow();
    SetServerStopped(true);
    m_window->ListCtrl().SetSortColumn(ColSize, false, false, false);

    const ModalBoxWatcher boxes;
    const WindowThreadPulse pulse;
    m_window->OnCommand(kCommandExit);
    pulse.ExpectNeverHeld();
    EXPECT_EQ(boxes.Texts(),
              QStringList {QStringLiteral("File ") + favourite + QStringLiteral(" could not be saved. (无响应)")});
    CINIFile ini;
    ini.SetPath(m_iniPath);
    EXPECT_EQ(ini.GetInt(QStringLiteral("Preferences"), QStringLiteral("Sort Column"), -1), ColSize);
    const ProfileStore profile(m_profile->filePath());
    EXPECT_TRUE(profile.readBinary(QStringLiteral("Main Window"), QStringLiteral("WindowPlacement")).has_value());
}

// The config folder on a share that takes files and stops after the window started.
class WritableMountTest : public StalledMountTest {
protected:
    WritableMountTest() { m_writable = true; }

    // "f00.txt", "f01.txt", ... in the new folder `name` of `parent`, listed and selected; the folder.
    QString ListNewFiles(const QString& parent, const QString& name, int count)
    {
        const QString folder = QDir(parent).filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (int k = 0; k < count; ++k) {
            QFile file(QDir(folder).filePath(FileName(k)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(FileName(k).toUtf8());
        }
        CShellTreeCtrl& tree = m_window->FolderTree();
        tree.SelectItem(tree.SelectPath(folder));
        EXPECT_EQ(tree.SelectedPath(), folder);
        m_window->RefreshFileList();
        WaitForListing();
        SelectAllRows();
        EXPECT_TRUE(WaitUntil([this] { return !m_window->IsPreviewRunning(); }));
        return folder;
    }

    static QString FileName(int k) { return QStringLiteral("f%1.txt").arg(k, 2, 10, QChar(u'0')); }
};

// Commands that read or write the profile or the preferences file while their share does not answer: the
// window's thread never waits a second, each file is said once not to answer, the profile's reads give what
// was set, and every value set reaches its file once the share answers again.
TEST_F(WritableMountTest, OwnFilesOnAShareThatStoppedAfterTheStartHoldNoCommandAndLoseNothingSet)
{
    SetServerStopped(false);
    const QString folder = m_mount + QStringLiteral("/inner");
    m_profile = std::make_unique<ProfileStore>(folder + QStringLiteral("/profile.conf"));
    m_iniPath = folder + QStringLiteral("/Quillmark.ini");
    CreateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    const QString mainWindow = QStringLiteral("Main Window");
    struct Case {
        const char* name;
        std::vector<int> commands;
        // Where the value lives: the profile, else the preferences file.
        bool profile;
        QString section;
        // None for a command that only reads.
        QString value;
        // The value's text once the commands ran; empty for any value at all.
        QString expected;
    };
    const std::vector<Case> cases {
        {"stay on top", {kCommandAlwaysOnTop}, true, mainWindow, QStringLiteral("AlwaysOnTop"), QStringLiteral("1")},
        {"list expanded", {kCommandExpandList}, true, mainWindow, QStringLiteral("展开列表顶部"), QStringLiteral("1")},
        {"font larger",
         {kCommandFontLarger},
         true,
         QStringLiteral("Settings"),
         QStringLiteral("font_z"),
         QStringLiteral("1")},
        // Shown, its placement read; hidden, its placement written.
        {"picture viewer",
         {kCommandPictureViewer, kCommandPictureViewer},
         true,
         QStringLiteral("图片查看器"),
         QStringLiteral("WindowPlacement"),
         QString()},
        // Its place in the tips read; without a tips file beside the tests nothing is written.
        {"tip of the day", {kCommandTipOfTheDay}, false, QString(), QString(), QString()},
    };
    const QStringList files {m_profile->filePath(), m_iniPath};
    const auto fileOf = [&](const Case& step) { return files.at(step.profile ? 0 : 1); };

    SetServerStopped(true);
    testing::internal::CaptureStderr();
    {
        const ModalBoxWatcher boxes;
        for (const Case& step : cases) {
            SCOPED_TRACE(step.name);
            const WindowThreadPulse pulse;
            for (int command : step.commands)
                m_window->OnCommand(command);
            EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
            pulse.ExpectNeverHeld();
            if (!step.profile || step.value.isEmpty())
                continue;
            const std::optional<QString> read = m_profile->readString(step.section, step.value);
            ASSERT_TRUE(read.has_value());
            if (!step.expected.isEmpty()) {
                EXPECT_EQ(*read, step.expected);
            }
        }
        for (const QString& file : files) {
            ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts().filter(file).isEmpty(); })) << file.toStdString();
            EXPECT_EQ(boxes.Texts().filter(file).size(), 1) << boxes.Texts().join(u' ').toStdString();
            EXPECT_TRUE(boxes.Texts().filter(file).value(0).endsWith(QStringLiteral(" (无响应)")));
        }
    }
    const std::string told = testing::internal::GetCapturedStderr();
    for (const QString& file : files) {
        const std::string silent = file.toStdString() + " does not answer";
        ASSERT_NE(told.find(silent), std::string::npos) << told;
        EXPECT_EQ(told.find(silent, told.find(silent) + 1), std::string::npos) << told;
    }

    // Once the share answers, the profile's changes reach it without another change or the exit.
    SetServerStopped(false);
    const auto onDisk = [&](const Case& step) {
        return QSettings(m_profile->filePath(), QSettings::IniFormat).contains(step.section + u'/' + step.value);
    };
    for (const Case& step : cases) {
        if (step.profile && !step.value.isEmpty()) {
            EXPECT_TRUE(WaitUntil([&] { return onDisk(step); })) << step.name;
        }
    }
    const ModalBoxWatcher boxes;
    m_window->OnCommand(kCommandExit);
    EXPECT_EQ(boxes.Texts(), QStringList());
    const ProfileStore profile(m_profile->filePath());
    CINIFile preferences;
    preferences.SetPath(m_iniPath);
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        if (step.value.isEmpty())
            continue;
        const QString read = step.profile ? profile.string(step.section, step.value)
                                          : preferences.GetString(step.section, step.value, QString());
        EXPECT_FALSE(read.isEmpty()) << fileOf(step).toStdString();
        if (!step.expected.isEmpty()) {
            EXPECT_EQ(read, step.expected);
        }
    }
}

// A share that answers, and flushes each file to its disk as slowly as a busy local disk may: longer than the window
// waits for a step on its own files, shorter than such a file may go before it is said not to answer.
constexpr int kSlowFlushMs = 1'500;
static_assert(kOwnFileAnswerMs < kSlowFlushMs && kSlowFlushMs < kOwnFileSilenceToldMs);

class SlowFlushMountTest : public StalledMountTest {
protected:
    SlowFlushMountTest()
    {
        m_writable = true;
        m_flushDelayMs = kSlowFlushMs;
    }
};

// The profile and the preferences file on a disk slow to flush: the start and a command that sets a value do not
// wait for the flushes, neither file is said not to answer, and the value reaches the profile.
TEST_F(SlowFlushMountTest, OwnFilesOnADiskSlowToFlushHoldNoCommandAndAreNeverSaidNotToAnswer)
{
    SetServerStopped(false);
    const QString folder = m_mount + QStringLiteral("/inner");
    m_profile = std::make_unique<ProfileStore>(folder + QStringLiteral("/profile.conf"));
    m_iniPath = folder + QStringLiteral("/Quillmark.ini");
    testing::internal::CaptureStderr();
    const ModalBoxWatcher boxes;
    const WindowThreadPulse pulse;
    CreateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->OnCommand(kCommandAlwaysOnTop);
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    pulse.ExpectNeverHeld();
    const auto saved = [&] {
        QFile profile(m_profile->filePath());
        return profile.open(QIODevice::ReadOnly)
               && ParseProfileIni(profile.readAll()).value(QStringLiteral("Main Window/AlwaysOnTop")) == "1";
    };
    EXPECT_TRUE(WaitUntil(saved));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.find("does not answer"), std::string::npos) << told;
    EXPECT_EQ(boxes.Texts(), QStringList());
}

// The program and the programs it starts as they run when the user's folders did not answer at the start: each
// toolkit variable names a private stand-in, and QMK_USER_<variable> the user's own folder. Undone at the end.
class MovedToolkitFolders {
public:
    MovedToolkitFolders() = default;
    ~MovedToolkitFolders()
    {
        for (const auto& [variable, value] : m_saved) {
            if (value)
                qputenv(variable.constData(), *value);
            else
                qunsetenv(variable.constData());
        }
    }
    MovedToolkitFolders(const MovedToolkitFolders&) = delete;
    MovedToolkitFolders& operator=(const MovedToolkitFolders&) = delete;

    void Move(const char* variable, const QString& standIn, const QString& users)
    {
        Set(variable, standIn);
        Set(("QMK_USER_" + QByteArray(variable)).constData(), users);
    }
    void Set(const char* variable, const QString& value)
    {
        Save(variable);
        qputenv(variable, QFile::encodeName(value));
    }
    void Unset(const char* variable)
    {
        Save(variable);
        qunsetenv(variable);
    }

private:
    void Save(const char* variable)
    {
        if (m_saved.count(variable) == 0)
            m_saved[variable] =
                qEnvironmentVariableIsSet(variable) ? std::optional<QByteArray>(qgetenv(variable)) : std::nullopt;
    }

    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// A shell script at `path` that may be run.
void WriteScript(const QString& path, const QByteArray& commands)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + commands);
    file.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// "Viewer" offered for text files by the applications in `data`, running `script` on the file.
void OfferViewer(const QString& data, const QString& script)
{
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
    QFile cache(data + QStringLiteral("/applications/mimeinfo.cache"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("[MIME Cache]\ntext/plain=viewer.desktop;\n");
    QFile entry(data + QStringLiteral("/applications/viewer.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + QFile::encodeName(script) + " %f\n");
}

// Commands that write the environment they run in to `file`, which appears whole.
QByteArray RecordEnvironment(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    return "env > '" + path + ".part' && mv '" + path + ".part' '" + path + "'\n";
}

// "NAME=value" entries by name, without those the shell sets for itself.
std::map<QByteArray, QByteArray> EnvironmentOf(const QByteArrayList& entries)
{
    static const std::set<QByteArray> kShells {"PWD", "OLDPWD", "SHLVL", "_"};
    std::map<QByteArray, QByteArray> variables;
    for (const QByteArray& entry : entries) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0 && kShells.count(entry.left(equals)) == 0)
            variables[entry.left(equals)] = entry.mid(equals + 1);
    }
    return variables;
}

// Every file under `folder`, relative to it.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << QDir(folder).relativeFilePath(walk.next());
    return files;
}

// The file dialog's home, with the toolkit's home a stand-in for the user's and without: the sidebar shows the
// user's home and never the stand-in, the Home key goes there and "~/" names a file there, as the undo script
// is saved. The user's home on the share that stopped is left out of the sidebar, and the Home key names it
// as not answering and stays; the window's thread is never held.
TEST_F(StalledMountTest, FileDialogHomeIsTheUsersOwnNeverTheToolkitsStandIn)
{
    const QString local = m_mountParent.filePath(QStringLiteral("local"));
    const QString standIn = local + QStringLiteral("/stand-in");
    const QString home = local + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(standIn) && QDir().mkpath(home));
    const struct {
        const char* label;
        QString users;
        bool moved;
        bool answers;
    } cases[] = {
        {"stand-in for a home that answers again", home, true, true},
        {"stand-in for a silent home", m_mount, true, false},
        {"home not moved", home, false, true},
    };
    CreateWindow();
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.label);
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
        MovedToolkitFolders folders;
        if (probe.moved)
            folders.Move("HOME", standIn, probe.users);
        else
            folders.Set("HOME", probe.users);
        QStringList places;
        QString before;
        QString afterHome;
        QString note;
        const ModalDriver<GuardedFileDialog> drive(ModalTimes::Once, [&](GuardedFileDialog& dialog) {
            for (const QUrl& place : dialog.sidebarUrls())
                places << place.toLocalFile();
            before = dialog.directory().absolutePath();
            dialog.activateWindow();
            EXPECT_TRUE(WaitUntil([&dialog] { return QApplication::activeWindow() == &dialog; }));
            QTest::keyClick(dialog.findChild<QTreeView*>(QStringLiteral("treeView")), Qt::Key_H,
                            Qt::ControlModifier | Qt::ShiftModifier);
            afterHome = dialog.directory().absolutePath();
            note = dialog.findChild<QLabel*>(QStringLiteral("silentNote"))->text();
            if (!probe.answers) {
                dialog.reject();
                return;
            }
            // Typed from elsewhere, so that only "~" can lead home.
            dialog.setDirectory(local);
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("~/undo.sh"));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        const WindowThreadPulse pulse;
        const QString saved = m_window->AskUndoBatchPath();
        pulse.ExpectNeverHeld();
        EXPECT_FALSE(places.contains(standIn)) << places.join(u'|').toStdString();
        if (probe.answers) {
            EXPECT_TRUE(places.contains(home)) << places.join(u'|').toStdString();
            EXPECT_EQ(afterHome, home);
            EXPECT_EQ(saved, home + QStringLiteral("/undo.sh"));
        } else {
            EXPECT_FALSE(places.contains(m_mount)) << places.join(u'|').toStdString();
            EXPECT_EQ(afterHome, before);
            EXPECT_EQ(note, m_mount + kSilentNote);
            EXPECT_EQ(saved, QString());
        }
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    }
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
}

// "Open with" on a row, with the toolkit's data folder a stand-in: the applications of the user's own data
// folder are offered, never the stand-in's; with the user's on the share that stopped, the menu opens without
// it and the window's thread is never held.
TEST_F(StalledMountTest, OpenWithOffersTheUsersApplicationsNeverTheStandInsNorWaitsForThem)
{
    const QString standIn = m_mountParent.filePath(QStringLiteral("stand-in"));
    const QString users = m_mountParent.filePath(QStringLiteral("data"));
    const auto addViewer = [](const QString& data, const QString& name) {
        const QString folder = data + QStringLiteral("/applications");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString id = name.toLower() + QStringLiteral(".desktop");
        QFile cache(folder + QStringLiteral("/mimeinfo.cache"));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write("[MIME Cache]\ntext/plain=" + id.toUtf8() + ";\n");
        QFile entry(folder + u'/' + id);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=true %f\n");
    };
    addViewer(standIn, QStringLiteral("StandInViewer"));
    addViewer(users, QStringLiteral("UsersViewer"));
    CreateWindow();
    CreateFile(QStringLiteral("notes.txt"));
    ListFiles();
    const struct {
        const char* label;
        QString users;
        QStringList offered;
    } cases[] = {
        {"user's data folder answers", users, {QStringLiteral("UsersViewer")}},
        {"user's data folder silent", m_mount, {}},
    };
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.label);
        MovedToolkitFolders folders;
        folders.Move("XDG_DATA_HOME", standIn, probe.users);
        QStringList offered;
        ASSERT_TRUE(ReadFirstRowMenu([&offered](const QMenu& menu) {
            for (const QAction* action : menu.actions()) {
                if (action->menu() != nullptr && action->text() == QStringLiteral("打开方式(&H)")) {
                    for (const QAction* application : action->menu()->actions())
                        offered << application->text();
                }
            }
        })) << "no menu opened";
        EXPECT_EQ(offered, probe.offered);
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    }
}

// An application chosen under "Open with" while the home folder is on the share that stopped: it starts in "/"
// rather than wait to enter home, and the window's thread is never held by its start.
TEST_F(StalledMountTest, OpenWithStartsTheApplicationOutOfAHomeThatStoppedWithoutHoldingTheWindow)
{
    const QString data = m_mountParent.filePath(QStringLiteral("data"));
    const QString started = m_mountParent.filePath(QStringLiteral("started"));
    const QString script = m_mountParent.filePath(QStringLiteral("viewer.sh"));
    WriteScript(script, "pwd > '" + QFile::encodeName(started) + ".part' && mv '" + QFile::encodeName(started)
                            + ".part' '" + QFile::encodeName(started) + "'\n");
    OfferViewer(data, script);
    CreateWindow();
    CreateFile(QStringLiteral("notes.txt"));
    ListFiles();
    MovedToolkitFolders folders;
    folders.Set("XDG_DATA_HOME", data);
    folders.Set("HOME", m_mount);

    const WindowThreadPulse pulse;
    ASSERT_TRUE(ChooseFromOpenWith(QStringLiteral("Viewer"))) << "the application was not offered";
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(started); })) << "the application never started";
    pulse.ExpectNeverHeld();
    QFile shown(started);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll().trimmed(), QByteArray("/"));
    EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
}

// An application named without a folder while the first PATH folder is on the share that stopped: the start that
// looks there never holds the window's thread, and the application starts from the next folder once the share
// answers.
TEST_F(StalledMountTest, OpenWithAProgramFoundThroughAPathFolderThatStoppedDoesNotHoldTheWindow)
{
    const QString data = m_mountParent.filePath(QStringLiteral("data"));
    const QString bin = m_mountParent.filePath(QStringLiteral("bin"));
    const QString started = m_mountParent.filePath(QStringLiteral("started"));
    ASSERT_TRUE(QDir().mkpath(bin));
    WriteScript(bin + QStringLiteral("/quillmark-test-viewer"), "touch '" + QFile::encodeName(started) + "'\n");
    OfferViewer(data, QStringLiteral("quillmark-test-viewer"));
    CreateWindow();
    CreateFile(QStringLiteral("notes.txt"));
    ListFiles();
    MovedToolkitFolders folders;
    folders.Set("XDG_DATA_HOME", data);
    folders.Set("PATH", m_mount + u':' + bin + u':' + qEnvironmentVariable("PATH"));

    {
        const WindowThreadPulse pulse;
        ASSERT_TRUE(ChooseFromOpenWith(QStringLiteral("Viewer"))) << "the application was not offered";
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
        pulse.ExpectNeverHeld();
    }
    // Still asleep in the share's folder: the case this test is about.
    EXPECT_FALSE(QFileInfo::exists(started));
    SetServerStopped(false);
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(started); })) << "the application never started";
}

// A program started from the window, under "Open with" or as the file's default application, while the user's
// home is on the share that stopped and the toolkit's folders were moved to stand-ins: it gets the user's
// environment, the user's silent home and the XDG folders as the user set them or left them unset, and nothing
// that describes the move. With nothing moved, the environment passes unchanged, and a file still goes to the
// toolkit's own opener. The window's thread is never held by the start.
TEST_F(StalledMountTest, ProgramsStartedFromTheWindowGetTheUsersEnvironment)
{
    const QString data = m_mountParent.filePath(QStringLiteral("data"));
    const QString config = m_mountParent.filePath(QStringLiteral("config"));
    const QString standIn = m_mountParent.filePath(QStringLiteral("stand-in"));
    const QString openers = m_mountParent.filePath(QStringLiteral("openers"));
    const QString recorded = m_mountParent.filePath(QStringLiteral("environment"));
    const QString viewer = m_mountParent.filePath(QStringLiteral("viewer.sh"));
    WriteScript(viewer, RecordEnvironment(recorded));
    OfferViewer(data, viewer);
    ASSERT_TRUE(QDir().mkpath(openers));
    WriteScript(openers + QStringLiteral("/xdg-open"), RecordEnvironment(recorded));
    CreateWindow();
    CreateFile(QStringLiteral("notes.txt"));
    ListFiles();
    OpenedUrls toolkitOpener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &toolkitOpener, "open");
    const auto unsetOpener = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    const struct {
        const char* label;
        bool openWith;
        bool moved;
    } cases[] = {
        {"open with, moved", true, true},
        {"open with, nothing moved", true, false},
        {"default application, moved", false, true},
        {"default application, nothing moved", false, false},
    };
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.label);
        QFile::remove(recorded);
        toolkitOpener.urls.clear();
        MovedToolkitFolders folders;
        folders.Set("PATH", openers + u':' + qEnvironmentVariable("PATH"));
        folders.Set("HOME", m_mount);
        folders.Set("XDG_DATA_HOME", data);
        folders.Set("XDG_CONFIG_HOME", config);
        folders.Unset("XDG_CACHE_HOME");
        QByteArrayList entries;
        for (char** entry = environ; *entry != nullptr; ++entry)
            entries << QByteArray(*entry);
        const std::map<QByteArray, QByteArray> users = EnvironmentOf(entries);
        if (probe.moved) {
            folders.Move("HOME", standIn, m_mount);
            folders.Move("XDG_CONFIG_HOME", standIn + QStringLiteral("/config"), config);
            folders.Move("XDG_CACHE_HOME", standIn + QStringLiteral("/cache"), QString());
        }

        const WindowThreadPulse pulse;
        if (probe.openWith) {
            ASSERT_TRUE(ChooseFromOpenWith(QStringLiteral("Viewer"))) << "the application was not offered";
        } else {
            CShellListCtrl& list = m_window->ListCtrl();
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.Model().index(0, 0)).center());
        }
        if (!probe.openWith && !probe.moved) {
            ASSERT_EQ(toolkitOpener.urls.size(), 1);
            EXPECT_EQ(toolkitOpener.urls.front().toLocalFile(), FilePath(QStringLiteral("notes.txt")));
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(recorded); })) << "the program never started";
        pulse.ExpectNeverHeld();
        QFile environment(recorded);
        ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
        EXPECT_EQ(EnvironmentOf(environment.readAll().split('\n')), users);
        EXPECT_TRUE(toolkitOpener.urls.isEmpty());
        EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
    }
}

// "Quillmark Here" registered by the shell host started from a program whose data and config folders were
// moved to stand-ins: the entries go into the user's own folders; with one of those on the share that stopped,
// the host names it as not answering and fails, and nothing is written anywhere.
TEST_F(StalledMountTest, RegistrationFromAMovedProgramWritesTheUsersFoldersOrSaysTheyDoNotAnswer)
{
    const QString inner = m_mount + QStringLiteral("/inner");
    const struct {
        const char* label;
        QString silent;
        bool dataSilent;
    } cases[] = {
        {"both answer", QString(), false},
        {"data folder silent", inner, true},
        {"config folder silent", inner, false},
    };
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.label);
        QTemporaryDir local;
        ASSERT_TRUE(local.isValid());
        const QString standIns = local.filePath(QStringLiteral("stand-ins"));
        const QString userData =
            probe.silent.isEmpty() || !probe.dataSilent ? local.filePath(QStringLiteral("data")) : probe.silent;
        const QString userConfig =
            probe.silent.isEmpty() || probe.dataSilent ? local.filePath(QStringLiteral("config")) : probe.silent;
        ASSERT_TRUE(QDir().mkpath(standIns + QStringLiteral("/data"))
                    && QDir().mkpath(standIns + QStringLiteral("/config")));
        MovedToolkitFolders folders;
        folders.Move("XDG_DATA_HOME", standIns + QStringLiteral("/data"), userData);
        folders.Move("XDG_CONFIG_HOME", standIns + QStringLiteral("/config"), userConfig);
        folders.Set("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
        folders.Unset("QMK_CONFIG_DIR");
        // The environment the moved program gives the programs it starts.
        QProcessEnvironment environment;
        for (const QByteArray& entry : AppPaths::userEnvironment()) {
            const qsizetype equals = entry.indexOf('=');
            environment.insert(QFile::decodeName(entry.left(equals)), QFile::decodeName(entry.mid(equals + 1)));
        }
        // As for the program: a leak check at exit would wait for ever on the helper the share holds.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        QProcess host;
        host.setProcessEnvironment(environment);
        host.start(QFileInfo(QStringLiteral(QMK_PROGRAM_PATH)).absolutePath() + QStringLiteral("/quillmark-here"),
                   {QStringLiteral("--register")});
        const bool ended = WaitUntil([&] { return host.state() == QProcess::NotRunning; });
        if (!ended) {
            host.kill();
            host.waitForFinished(10'000);
        }
        ASSERT_TRUE(ended) << "the host still waits on the share";
        const QString told = QString::fromLocal8Bit(host.readAllStandardError());
        EXPECT_EQ(FilesUnder(standIns), QStringList());
        if (probe.silent.isEmpty()) {
            EXPECT_EQ(host.exitCode(), 0) << told.toStdString();
            EXPECT_TRUE(QFileInfo::exists(userData + QStringLiteral("/applications/quillmark-here.desktop")));
            EXPECT_TRUE(QFileInfo::exists(userConfig + QStringLiteral("/Korvath Software/Registry")));
        } else {
            EXPECT_EQ(host.exitCode(), 1);
            EXPECT_TRUE(told.contains(QStringLiteral("File ") + probe.silent)
                        && told.contains(QStringLiteral(" could not be opened. (无响应)")))
                << told.toStdString();
            EXPECT_EQ(FilesUnder(local.filePath(QStringLiteral("data"))), QStringList());
            EXPECT_EQ(FilesUnder(local.filePath(QStringLiteral("config"))), QStringList());
        }
    }
}

// A run whose own files lie on the share that takes files: the activity log in the data folder "inner/Quillmark",
// the temporaries journal in "inner/journal". Each case of a test renames the files of a folder of its own.
class RunOwnFilesMountTest : public WritableMountTest {
protected:
    enum class StopAt { Start, FirstItemDone };

    void SetUp() override
    {
        WritableMountTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetServerStopped(false);
        m_inner = m_mount + QStringLiteral("/inner");
        qputenv("QMK_DOCUMENTS_DIR", QFile::encodeName(m_inner));
        WritePreference(QStringLiteral("Display Warning Message"), 0);
        WritePreference(QStringLiteral("Display Confirmation Message"), 0);
    }

    void TearDown() override
    {
        qunsetenv("QMK_DOCUMENTS_DIR");
        WritableMountTest::TearDown();
    }

    // The rename command, with the share stopped before it or as soon as `firstDone` exists; Escape may follow the
    // stop. The walk serves the window's events between its items, as it does for a person's Escape.
    void RunStoppingTheShare(StopAt stop, const QString& firstDone, bool escape)
    {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!QFileInfo::exists(firstDone))
                return;
            watch.stop();
            SetServerStopped(true);
            if (escape)
                QTest::keyClick(&m_window->ListCtrl(), Qt::Key_Escape);
        });
        if (stop == StopAt::Start) {
            SetServerStopped(true);
            if (escape)
                QTimer::singleShot(0, m_window.get(),
                                   [this] { QTest::keyClick(&m_window->ListCtrl(), Qt::Key_Escape); });
        } else {
            watch.start(0);
        }
        m_window->OnCommand(kCommandRename);
        EXPECT_FALSE(watch.isActive()) << "the run ended before the share was stopped";
    }

    // The log's lines on the share, without their times.
    QStringList LoggedLines() const
    {
        QFile log(m_inner + QStringLiteral("/Quillmark/Quillmark.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (const qsizetype dash = line.indexOf(" - "); dash >= 0)
                lines.append(QString::fromUtf8(line.mid(dash + 3)));
        }
        return lines;
    }

    QString m_inner;
};

// The share of the activity log stopped before a run or after its first item: the run renames every file without
// holding the window's thread, Escape still ends a run, the log is said once not to answer, and once the share
// answers again the log holds every line of every run, in order.
TEST_F(RunOwnFilesMountTest, ActivityLogOnAShareThatStopsHoldsNoRunAndGetsEveryLineOnceItAnswers)
{
    WritePreference(QStringLiteral("Log Activity"), 1);
    CreateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("new-"));
    const QString log = m_inner + QStringLiteral("/Quillmark/Quillmark.log");
    const struct {
        const char* name;
        StopAt stop;
        bool escape;
    } cases[] = {
        {"stopped at the start", StopAt::Start, false},
        {"stopped after the first item", StopAt::FirstItemDone, false},
        {"stopped after the first item, then Escape", StopAt::FirstItemDone, true},
    };
    constexpr int kFiles = 12;
    QStringList expected;
    testing::internal::CaptureStderr();
    // Every box is kept and closed; the log's is told once its run has ended, never in the middle of one.
    QStringList boxes;
    QStringList toldDuringARun;
    const ModalDriver<> close(
        ModalTimes::EveryTick,
        [&](QWidget& box) {
            QStringList texts = LabelTexts(box);
            texts.removeAll(QString());
            const QString text = texts.join(u' ');
            boxes.append(text);
            if (m_window->Renamer().IsBusy() && text.contains(log))
                toldDuringARun.append(text);
            box.close();
        },
        10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = ListNewFiles(m_files.path(), QString::fromUtf8(c.name), kFiles);
        {
            const WindowThreadPulse pulse;
            RunStoppingTheShare(c.stop, QDir(folder).filePath(QStringLiteral("new-") + FileName(0)), c.escape);
            EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
            pulse.ExpectNeverHeld();
        }
        const QStringList names = NamesOnDisk(folder);
        const int renamed = int(names.filter(QStringLiteral("new-")).size());
        EXPECT_EQ(names.size(), kFiles);
        if (c.escape) {
            // Renames run ahead of the window's books: all of them may be made before the key is seen, and
            // every one made is booked.
            EXPECT_GE(renamed, 1);
            EXPECT_EQ(int(m_window->UndoList().size()), renamed);
            EXPECT_TRUE(boxes.contains(QStringLiteral("重命名取消。"))) << boxes.join(u' ').toStdString();
        } else {
            EXPECT_EQ(renamed, kFiles);
        }
        for (int k = 0; k < renamed; ++k)
            expected.append(QStringLiteral("Renamed \"%1\" to \"%2\"")
                                .arg(QDir(folder).filePath(FileName(k)),
                                     QDir(folder).filePath(QStringLiteral("new-") + FileName(k))));
        if (c.escape)
            expected.append(QStringLiteral("Renaming Canceled."));

        // Said once its lines have waited on the share for long: the first stop lasts until then.
        if (boxes.filter(log).isEmpty()) {
            EXPECT_TRUE(WaitUntil([&] { return !boxes.filter(log).isEmpty(); }));
        }
        SetServerStopped(false);
        EXPECT_TRUE(WaitUntil([&] { return LoggedLines() == expected; })) << LoggedLines().join(u'\n').toStdString();
    }
    EXPECT_EQ(boxes.filter(log).size(), 1) << boxes.join(u' ').toStdString();
    EXPECT_TRUE(boxes.filter(log).value(0).endsWith(QStringLiteral(" (无响应)")));
    EXPECT_EQ(toldDuringARun, QStringList());
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string silent = log.toStdString() + " does not answer";
    ASSERT_NE(told.find(silent), std::string::npos) << told;
    EXPECT_EQ(told.find(silent, told.find(silent) + 1), std::string::npos) << told;
}

// Lines that still wait for the log's share when the program ends are given up at once, and stderr says so.
TEST_F(RunOwnFilesMountTest, ActivityLogLinesStillWaitingAtExitAreGivenUpAndSaidSo)
{
    WritePreference(QStringLiteral("Log Activity"), 1);
    CreateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("new-"));
    const QString folder = ListNewFiles(m_files.path(), QStringLiteral("files"), 3);
    const ModalBoxWatcher boxes;
    RunStoppingTheShare(StopAt::Start, QString(), false);
    EXPECT_EQ(NamesOnDisk(folder).filter(QStringLiteral("new-")).size(), 3);

    testing::internal::CaptureStderr();
    {
        const WindowThreadPulse pulse;
        m_window->OnCommand(kCommandExit);
        pulse.ExpectNeverHeld();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    const QString log = m_inner + QStringLiteral("/Quillmark/Quillmark.log");
    EXPECT_NE(told.find((log
                         + QStringLiteral(" does not answer (its disk or share stopped): the activity log's lines "
                                          "not yet written there are given up."))
                            .toStdString()),
              std::string::npos)
        << told;
}

// The journal's share stopped before a run that copies each file into a folder of its own, or after its first
// copy: every copy is made without holding the window's thread, and once the share answers again the journal
// holds every folder that took a temporary name, in order.
TEST_F(RunOwnFilesMountTest, JournalOnAShareThatStopsHoldsNoRunAndGetsEveryNoteOnceItAnswers)
{
    const QByteArray journalFolder = QFile::encodeName(m_inner + QStringLiteral("/journal"));
    const QString journal = m_inner + QStringLiteral("/journal/temporaries-") + QString::number(::getpid());
    ASSERT_TRUE(JournalAnswered(StartJournalAtStart(journalFolder, {}), journalFolder, kOwnFileAnswerMs));
    // A journal is started once a process: one that an earlier test of this program started would be written.
    ASSERT_TRUE(QFileInfo::exists(journal));
    WritePreference(QStringLiteral("Log Activity"), 0);
    WritePreference(QStringLiteral("Allow Folder Creation During Renaming"), 1);
    CreateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    CCriteriaPanels& panels = m_window->Panels();
    panels.Check(kCheckCopyNotMove)->setChecked(true);
    // "f00\x.txt": each copy goes into a new folder of its own, which a note names before the copy.
    panels.Edit(kEditSuffix)->setText(QStringLiteral("\\x"));
    const struct {
        const char* name;
        StopAt stop;
    } cases[] = {
        {"stopped at the start", StopAt::Start},
        {"stopped after the first copy", StopAt::FirstItemDone},
    };
    constexpr int kFiles = 8;
    QByteArray expected;
    testing::internal::CaptureStderr();
    // Yes to the question whether the run may make folders; every other box is kept and closed.
    QStringList boxes;
    const ModalDriver<> answer(
        ModalTimes::EveryTick,
        [&](QWidget& box) {
            const QString text = LabelTexts(box).join(u' ');
            if (text.contains(QStringLiteral("创建新文件夹"))) {
                AnswerButtons(box).value(0)->click();
                return;
            }
            boxes.append(text);
            box.close();
        },
        10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = m_files.filePath(QStringLiteral("copies ") + QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(out));
        panels.Edit(kEditNewLocation)->setText(out + u'/');
        const QString folder = ListNewFiles(m_files.path(), QString::fromUtf8(c.name), kFiles);
        {
            const WindowThreadPulse pulse;
            RunStoppingTheShare(c.stop, out + QStringLiteral("/f00/x.txt"), false);
            EXPECT_TRUE(TakesKeys(QStringLiteral("ab")));
            pulse.ExpectNeverHeld();
        }
        EXPECT_EQ(NamesOnDisk(folder).size(), kFiles);
        for (int k = 0; k < kFiles; ++k) {
            const QString copyFolder = QDir(out).filePath(FileName(k).chopped(4));
            EXPECT_EQ(NamesOnDisk(copyFolder), QStringList {QStringLiteral("x.txt")}) << copyFolder.toStdString();
            expected += QFile::encodeName(copyFolder + u'/').toHex() + '\n';
        }

        // Said once its notes have waited on the share for long: the first stop lasts until then.
        if (boxes.filter(journal).isEmpty()) {
            EXPECT_TRUE(WaitUntil([&] { return !boxes.filter(journal).isEmpty(); }));
        }
        SetServerStopped(false);
        const auto noted = [&] {
            QFile file(journal);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        EXPECT_TRUE(WaitUntil([&] { return noted() == expected; })) << noted().constData();
    }
    EXPECT_EQ(boxes.filter(journal).size(), 1) << boxes.join(u' ').toStdString();
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string silent = journal.toStdString() + " does not answer";
    ASSERT_NE(told.find(silent), std::string::npos) << told;
    EXPECT_EQ(told.find(silent, told.find(silent) + 1), std::string::npos) << told;
}

// Twelve files of a folder on the share that takes files, listed and selected with the prefix "new-" planned,
// and no question before a run; the share's server is then stopped before a run or an undo, as a share that
// stops answering while its files are renamed.
class RenamesOnAStoppedShareTest : public WritableMountTest {
protected:
    static constexpr int kFiles = 12;

    void SetUp() override
    {
        WritableMountTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetServerStopped(false);
        WritePreference(QStringLiteral("Display Warning Message"), 0);
        WritePreference(QStringLiteral("Display Confirmation Message"), 0);
        CreateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->Panels().Edit(kEditPrefix)->setText(QStringLiteral("new-"));
        m_folder = ListNewFiles(m_mount + QStringLiteral("/inner"), QStringLiteral("run"), kFiles);
        m_before = NamesOnDisk(m_folder);
        ASSERT_EQ(m_before.size(), kFiles);
    }

    QString NewPath(int k) const { return QDir(m_folder).filePath(QStringLiteral("new-") + FileName(k)); }

    // The rows in list order: each name, with "OK" for a row the run renamed.
    QStringList RowsAndTheirRenames() const
    {
        const CShellListModel& model = m_window->ListCtrl().Model();
        QStringList rows;
        for (int row = 0; row < model.GetRowCount(); ++row)
            rows << model.GetItemName(row)
                        + ((model.GetItemStatus(row) & ItemStatusDone) ? QStringLiteral(" OK") : QString());
        return rows;
    }

    // A person's Escape on the window, pressed and released.
    void PressEscape()
    {
        QTest::keyPress(m_window.get(), Qt::Key_Escape);
        QTest::keyRelease(m_window.get(), Qt::Key_Escape);
    }

    QString m_folder;
    QStringList m_before;
};

// The share stops before a run: its renames' thread waits on it while the window answers, a person's Escape
// ends the run with its box, and once the share answers again the one rename that was under way is made and
// booked, and no other file is touched.
TEST_F(RenamesOnAStoppedShareTest, EscapeEndsARunAfterTheRenameUnderWayOnAShareThatStopped)
{
    SetServerStopped(true);
    bool tookKeys = false;
    bool pressed = false;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (!m_window->Renamer().IsBusy() || QApplication::activeModalWidget())
            return;
        escape.stop();
        tookKeys = TakesKeys(QStringLiteral("ab"));
        PressEscape();
        pressed = true;
    });
    escape.start(10);
    // The share answers again while the run's cancel box is up; the box closes once the rename under way is
    // on the disk.
    QStringList boxes;
    QStringList namesWhileTheBoxIsUp;
    const ModalDriver<> answer(
        ModalTimes::EveryTick,
        [&](QWidget& box) {
            boxes << LabelTexts(box).join(QString());
            if (boxes.constLast() == QStringLiteral("重命名取消。") && boxes.size() == 1) {
                SetServerStopped(false);
                EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(NewPath(0)); }));
                namesWhileTheBoxIsUp = NamesOnDisk(m_folder);
            }
            box.close();
        },
        10);
    {
        const WindowThreadPulse pulse;
        m_window->OnCommand(kCommandRename);
        pulse.ExpectNeverHeld();
    }
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(tookKeys) << "the window took no keys while the run waited on the share";
    EXPECT_EQ(boxes, QStringList {QStringLiteral("重命名取消。")});

    QStringList expected = m_before.mid(1);
    expected.append(QStringLiteral("new-") + FileName(0));
    EXPECT_EQ(namesWhileTheBoxIsUp, expected);
    EXPECT_EQ(NamesOnDisk(m_folder), expected);
    ASSERT_EQ(m_window->UndoList().size(), 1u);
    EXPECT_EQ(m_window->UndoList().front().oldPath, QFile::encodeName(QDir(m_folder).filePath(FileName(0))));
    EXPECT_EQ(m_window->UndoList().front().newPath, QFile::encodeName(NewPath(0)));
    QStringList rows {QStringLiteral("new-") + FileName(0) + QStringLiteral(" OK")};
    for (int k = 1; k < kFiles; ++k)
        rows << FileName(k);
    EXPECT_EQ(RowsAndTheirRenames(), rows);
    EXPECT_TRUE(TakesKeys(QStringLiteral("cd")));
}

// A run that waits on the share, before and after a person's Escape, keeps the tree, the path box and the list on
// its folder whatever is clicked, typed or handed over meanwhile, and the status line says what the run waits
// for. Once the share answers and the run has ended, the start handed over meanwhile is opened.
TEST_F(RenamesOnAStoppedShareTest, WhileARunWaitsTheWindowStaysOnItsFolderAndOpensAStartHandedOverAfterIt)
{
    CreateFile(QStringLiteral("a.txt"));
    CreateFile(QStringLiteral("b.txt"));
    InstanceMessageServer server;
    ASSERT_TRUE(server.Listen(InstanceSocketPath()));
    m_window->ServeHandOver(server);
    const QString waiting = QStringLiteral("重命名正在等待文件夹 %1 响应...").arg(m_folder);
    const auto shown = [&] {
        return QStringList {m_window->FolderTree().SelectedPath(), PathEdit()->text(),
                            QDir::cleanPath(m_window->ListCtrl().Model().GetFolderPath()),
                            m_window->StatusText(CMainStatusBar::MessagePane)};
    };
    const QStringList onTheRun {m_folder, m_folder, m_folder, waiting};
    SetServerStopped(true);
    QStringList beforeEscape;
    QStringList afterEscape;
    std::atomic<int> delivered {-1};
    std::thread handing;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!m_window->Renamer().IsBusy() || QApplication::activeModalWidget()
            || m_window->StatusText(CMainStatusBar::MessagePane) != waiting)
            return;
        CShellTreeCtrl& tree = m_window->FolderTree();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                          tree.visualRect(TreeItemOf(QStringLiteral("/"))).center());
        QTest::keyClick(&tree, Qt::Key_Down);
        PathEdit()->setText(QStringLiteral("/"));
        QTest::keyClick(PathEdit(), Qt::Key_Return);
        if (beforeEscape.isEmpty()) {
            beforeEscape = shown();
            PressEscape();
            return;
        }
        during.stop();
        handing = std::thread([&] {
            delivered =
                HandCommandLineOver(InstanceSocketPath(), QStringLiteral("/here:") + FilePath(QStringLiteral("a.txt")))
                    ? 1
                    : 0;
        });
        EXPECT_TRUE(WaitUntil([&] { return delivered >= 0; }));
        afterEscape = shown();
        SetServerStopped(false);
    });
    during.start(10);
    QStringList boxes;
    const ModalDriver<> closeBoxes(
        ModalTimes::EveryTick,
        [&](QWidget& box) {
            boxes << LabelTexts(box).join(QString());
            box.close();
        },
        10);
    {
        const WindowThreadPulse pulse;
        m_window->OnCommand(kCommandRename);
        pulse.ExpectNeverHeld();
    }
    during.stop();
    if (handing.joinable())
        handing.join();
    EXPECT_EQ(beforeEscape, onTheRun);
    EXPECT_EQ(afterEscape, onTheRun);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(boxes, QStringList {QStringLiteral("重命名取消。")});
    ASSERT_TRUE(WaitUntil([&] { return m_window->ListCtrl().Model().GetSelectedCount() == 1; }));
    EXPECT_EQ(m_window->ListCtrl().Model().GetItemName(m_window->ListCtrl().Model().GetNextSelectedRow(-1)),
              QStringLiteral("a.txt"));
    EXPECT_EQ(shown().mid(0, 3), QStringList(3, m_files.path()));
}

// The share stops before an undo: the thread that renames the files back waits on it while the window answers,
// a person's Escape ends the undo once the share answers again after the file in hand, the status line says
// so, and a second undo puts the folder back as it was before the run.
TEST_F(RenamesOnAStoppedShareTest, EscapeEndsAnUndoAfterTheFileInHandAndASecondUndoFinishesIt)
{
    m_window->OnCommand(kCommandRename);
    ASSERT_EQ(NamesOnDisk(m_folder).filter(QStringLiteral("new-")).size(), kFiles);

    SetServerStopped(true);
    const QString undoing = QStringLiteral("撤销重命名，请稍候... 按 ESC 或 ALT 取消。");
    const ModalDriver<QMessageBox> yes(ModalTimes::Once,
                                       [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    bool tookKeys = false;
    int presses = 0;
    bool resumed = false;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (!m_window->Renamer().IsBusy() || QApplication::activeModalWidget()
            || m_window->StatusText(CMainStatusBar::MessagePane) != undoing)
            return;
        if (presses == 0)
            tookKeys = TakesKeys(QStringLiteral("ab"));
        // The undo takes the press between two of its looks at the thread; a press found still waiting has not
        // been seen, and is made again, so the share answers only once the undo has stopped.
        if (presses == 0 || m_window->KeyState().TakeKeyPress(CancelKey::Escape)) {
            PressEscape();
            ++presses;
            return;
        }
        escape.stop();
        SetServerStopped(false);
        resumed = true;
    });
    escape.start(10);
    {
        const WindowThreadPulse pulse;
        m_window->OnCommand(kCommandUndoRename);
        pulse.ExpectNeverHeld();
    }
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(tookKeys) << "the window took no keys while the undo waited on the share";
    QStringList expected;
    for (int k = 0; k < kFiles - 1; ++k)
        expected << QStringLiteral("new-") + FileName(k);
    expected.prepend(FileName(kFiles - 1));  // newest first: the last file renamed was the file in hand
    EXPECT_EQ(NamesOnDisk(m_folder), expected);
    EXPECT_EQ(m_window->UndoList().size(), size_t(kFiles - 1));
    WaitForListing();
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane),
              QStringLiteral("撤销已取消：1 个项目已撤销，%1 个项目留在撤销列表中。").arg(kFiles - 1));

    AnswerNextMessageBox(0);  // Yes
    m_window->OnCommand(kCommandUndoRename);
    EXPECT_EQ(NamesOnDisk(m_folder), m_before);
    EXPECT_TRUE(m_window->UndoList().empty());
    WaitForListing();
    EXPECT_EQ(m_window->StatusText(CMainStatusBar::MessagePane), QStringLiteral("上一个更改成功撤销。"));
    EXPECT_TRUE(TakesKeys(QStringLiteral("cd")));
}

}  // namespace

namespace {

enum class Ending { Close, Terminate, Crash };

// The processes of the program that are this test's children, or were handed to it when their parent ended;
// those that have ended are reaped.
std::vector<pid_t> ProgramProcessesLeft()
{
    std::vector<pid_t> left;
    const QString program = QFileInfo(QStringLiteral(QMK_PROGRAM_PATH)).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const auto pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        const QList<QByteArray> fields = StatFields(QStringLiteral("/proc/%1/stat").arg(pid));
        if (fields.size() < 2 || fields[1].toInt() != ::getpid())
            continue;
        if (fields[0] == "Z") {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "quillmark")
                ::waitpid(pid, nullptr, WNOHANG);
            continue;
        }
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program)
            left.push_back(pid);
    }
    return left;
}

// The real program on a desktop of the test's own, beside a share whose server has taken the tree's request for
// the file system's figures and answers none until the test lets it: the request can be neither interrupted
// nor killed. Processes whose parent ends come to the test, which sees that none of the program's is left once
// the share answers.
class SilentShareEndTest : public testing::TestWithParam<Ending> {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            GTEST_SKIP() << "no /dev/fuse here: a FUSE file system cannot be mounted";
        ASSERT_TRUE(m_local.isValid());
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        m_mount = m_local.filePath(QStringLiteral("share"));
        ASSERT_TRUE(QDir().mkpath(m_mount));
        m_server.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        m_server.start(QStringLiteral(QMK_STALLED_FUSE_SERVER), {m_mount, QStringLiteral("silentstatfs")});
        ASSERT_TRUE(m_server.waitForStarted(10'000));
        const QByteArray folder = QFile::encodeName(m_mount);
        ASSERT_TRUE(WaitUntil([&] { return IsMounted(folder) || m_server.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(IsMounted(folder)) << m_server.readAllStandardError().constData();
        QFile table(m_local.filePath(QStringLiteral("mountinfo")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("1 0 254:0 / / rw - ext4 /dev/root rw\n2 1 0:99 / " + folder + " rw - fuse.qmkstall qmkstall rw\n");
        table.close();
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QMK_MOUNT_TABLE"), table.fileName());
        for (const char* variable : {"QMK_CONFIG_DIR", "QMK_DATA_DIR", "QMK_RUNTIME_DIR"})
            m_environment.insert(QString::fromLatin1(variable), m_local.filePath(QString::fromLatin1(variable)));
        // A leak check at exit would stop every thread with ptrace first.
        m_environment.insert(QStringLiteral("ASAN_OPTIONS"),
                             m_environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    }

    void TearDown() override
    {
        if (m_server.state() != QProcess::NotRunning) {
            // The share answers: whatever of the program waited on it ends.
            ::kill(pid_t(m_server.processId()), SIGUSR1);
            EXPECT_TRUE(WaitUntil([] { return ProgramProcessesLeft().empty(); }))
                << ProgramProcessesLeft().size() << " process(es) of the program left after the share answered";
            ::kill(pid_t(m_server.processId()), SIGKILL);
            m_server.waitForFinished(10'000);
        }
        if (!m_mount.isEmpty() && IsMounted(QFile::encodeName(m_mount)))
            ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // Starts the program, which saves its window to `shot` and closes it `closeAfterMs` after it is shown.
    void Start(QProcess& program, const QString& shot, int closeAfterMs, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("QMK_SCREENSHOT"), shot);
        environment.insert(QStringLiteral("QMK_SCREENSHOT_DELAY_MS"), QString::number(closeAfterMs));
        program.setProcessEnvironment(environment);
        // A crash's core would be written where the test runs.
        program.setChildProcessModifier([] {
            const rlimit none {0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        program.start(QStringLiteral(QMK_PROGRAM_PATH), arguments);
    }

    // Whether the running instance listens for hand-overs: it is then past the point where a signal to end
    // closes its window.
    bool Listens() const
    {
        return !QDir(m_local.filePath(QStringLiteral("QMK_RUNTIME_DIR")))
                    .entryList({QStringLiteral("*.sock")}, QDir::System)
                    .isEmpty();
    }

    // Whether the share's server has taken a request for the file system's figures.
    bool ShareWasAsked()
    {
        m_serverSaid += m_server.readAllStandardOutput();
        return m_serverSaid.contains("statfs");
    }

    // Writes the preferences file the program starts with.
    void WritePreferences(const QByteArray& text)
    {
        const QString ini = m_local.filePath(QStringLiteral("QMK_CONFIG_DIR/Quillmark/Quillmark.ini"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).path()));
        QFile written(ini);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("[Preferences]\n" + text);
    }

    QTemporaryDir m_local;
    QString m_mount;
    QProcess m_server;
    QByteArray m_serverSaid;
    QProcessEnvironment m_environment;
};

TEST_P(SilentShareEndTest, ANewStartShowsItsWindowAndNothingOfTheProgramIsLeftOnceTheShareAnswers)
{
    const QString report = QFileInfo(QStringLiteral(QMK_PROGRAM_PATH)).canonicalFilePath() + QStringLiteral(".rpt");
    const bool reportWasThere = QFileInfo::exists(report);
    QProcess first;
    Start(first, m_local.filePath(QStringLiteral("first.png")), GetParam() == Ending::Close ? 1'000 : 600'000);
    // The tree asks every volume as the window is built.
    ASSERT_TRUE(WaitUntil([this] { return ShareWasAsked(); }));
    if (GetParam() != Ending::Close) {
        ASSERT_TRUE(WaitUntil([&] { return Listens() || first.state() == QProcess::NotRunning; }));
        ::kill(pid_t(first.processId()), GetParam() == Ending::Terminate ? SIGTERM : SIGSEGV);
    }
    ASSERT_TRUE(WaitUntil([&] { return first.state() == QProcess::NotRunning; }))
        << "the program did not end while the share held a request of it";
    if (GetParam() == Ending::Crash && !reportWasThere)
        QFile::remove(report);

    QProcess second;
    const QString shot = m_local.filePath(QStringLiteral("second.png"));
    QElapsedTimer clock;
    clock.start();
    Start(second, shot, 0);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(shot).size() > 0 || second.state() == QProcess::NotRunning; }));
    std::fprintf(stderr, "note: the new start showed its window after %lld ms\n",
                 static_cast<long long>(clock.elapsed()));
    EXPECT_GT(QFileInfo(shot).size(), 0) << second.readAllStandardError().constData();
    // The notice of the crash may still ask something: the end of the session closes it.
    if (second.state() != QProcess::NotRunning && second.processId() > 0)
        ::kill(pid_t(second.processId()), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
}

INSTANTIATE_TEST_SUITE_P(Endings, SilentShareEndTest, testing::Values(Ending::Close, Ending::Terminate, Ending::Crash),
                         [](const testing::TestParamInfo<Ending>& info) {
                             return info.param == Ending::Close       ? std::string("Close")
                                    : info.param == Ending::Terminate ? std::string("Terminate")
                                                                      : std::string("Crash");
                         });

class SilentShareSavesTest : public SilentShareEndTest { };

TEST_F(SilentShareSavesTest, TerminatedProgramSavesItsPreferencesAndFavourites)
{
    const QString favourites = m_local.filePath(QStringLiteral("saved favourites.qmk"));
    const QString ini = m_local.filePath(QStringLiteral("QMK_CONFIG_DIR/Quillmark/Quillmark.ini"));
    WritePreferences("Auto Save Favourite On Exit=1\nFavourite Path=" + QFile::encodeName(favourites) + "\n");
    QProcess program;
    Start(program, m_local.filePath(QStringLiteral("shown.png")), 600'000);
    ASSERT_TRUE(WaitUntil([&] { return Listens() || program.state() == QProcess::NotRunning; }));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().constData();
    EXPECT_GT(QFileInfo(favourites).size(), 0);
    CINIFile saved;
    saved.SetPath(ini);
    EXPECT_EQ(saved.GetString(QStringLiteral("Preferences"), QStringLiteral("Favourite Path"), QString()), favourites);
    EXPECT_FALSE(
        saved.GetString(QStringLiteral("Preferences"), QStringLiteral("Colour New Name OK"), QString()).isEmpty())
        << "the preferences were not written at the end";
}

// With the favourites file saved at exit and none chosen yet, the close asks for one. A start made meanwhile is
// taken, but the closing window does not show its folder behind the question and go: a start of its own opens
// it once the closing instance has ended.
TEST_F(SilentShareSavesTest, AStartWhileTheClosingWindowAsksForAFavouritesFileOpensItsFolder)
{
    const QString folder = m_local.filePath(QStringLiteral("handed over"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WritePreferences("Auto Save Favourite On Exit=1\n");
    QProcess closing;
    const QString shot = m_local.filePath(QStringLiteral("closing.png"));
    Start(closing, shot, 0);
    // Saved just before the close begins.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(shot).size() > 0 || closing.state() == QProcess::NotRunning; }));
    ASSERT_EQ(closing.state(), QProcess::Running) << closing.readAllStandardError().constData();

    QProcess handing;
    Start(handing, m_local.filePath(QStringLiteral("handing.png")), 0, {folder});
    ASSERT_TRUE(WaitUntil([&] { return handing.state() == QProcess::NotRunning; }));
    EXPECT_EQ(handing.exitCode(), 0) << handing.readAllStandardError().constData();
    EXPECT_FALSE(QFileInfo::exists(m_local.filePath(QStringLiteral("handing.png")))) << "it was not handed over";

    // Nobody answers the question: the end of the session closes it.
    ::kill(pid_t(closing.processId()), SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return closing.state() == QProcess::NotRunning; }));
    // The start of its own comes to this test once its launcher has gone; the helpers the share holds do too.
    const auto opening = [&folder] {
        for (const pid_t pid : ProgramProcessesLeft()) {
            QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (arguments.open(QIODevice::ReadOnly) && arguments.readAll().contains(QFile::encodeName(folder)))
                return pid;
        }
        return pid_t(0);
    };
    pid_t opened = 0;
    ASSERT_TRUE(WaitUntil([&] { return (opened = opening()) != 0 && Listens(); }));
    ::kill(opened, SIGTERM);
    // Its helpers that the share holds outlive it, their command line the same as its own.
    ASSERT_TRUE(WaitUntil([opened] {
        const std::vector<pid_t> left = ProgramProcessesLeft();
        return std::ranges::find(left, opened) == left.end();
    }));
    const ProfileStore profile(m_local.filePath(QStringLiteral("QMK_CONFIG_DIR/Korvath Software/Quillmark.conf")));
    EXPECT_EQ(profile.string(QStringLiteral("Settings"), QStringLiteral("last_path_selected")), folder);
}

}  // namespace
