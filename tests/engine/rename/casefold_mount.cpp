#include "tests/engine/rename/casefold_mount.h"

#include "child_process.h"
#include "platform/thread_state.h"
#include "tests/support/wait_until.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <sys/mount.h>
#include <sys/vfs.h>

namespace {

constexpr long kFuseMagic = 0x65735546;

bool IsFuse(const QByteArray& path)
{
    struct statfs info { };
    return ::statfs(path.constData(), &info) == 0 && long(info.f_type) == kFuseMagic;
}

}  // namespace

CasefoldMount::CasefoldMount(bool twoSecondTimes)
{
    if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("backing"))
        || !QDir(m_folder.path()).mkpath(QStringLiteral("mount")))
        return;
    // In the foreground, on one thread, so that a test can stop it; it ends when the mount goes. Started
    // with fork and exec, which the thread sanitizer follows, rather than with QProcess.
    const QByteArray backing = QFile::encodeName(m_folder.filePath(QStringLiteral("backing")));
    std::vector<QByteArray> arguments = {QMK_CASEFOLD_FS, backing, Path(), "-s", "-f"};
    if (twoSecondTimes)
        arguments.insert(arguments.begin() + 1, "--two-second-times");
    m_server = StartProgram(arguments);
    m_mounted = m_server > 0 && WaitUntil([this] { return IsFuse(Path()) || HasEnded(m_server); }) && IsFuse(Path());
}

CasefoldMount::~CasefoldMount()
{
    if (m_stopped)
        SetServerStopped(false);
    // The superuser unmounts directly should fusermount3 refuse.
    if (m_mounted && WaitForProgram(StartProgram({"fusermount3", "-u", "-z", Path()})) != 0)
        ::umount2(Path().constData(), MNT_DETACH);
    if (m_server > 0 && !HasEnded(m_server)) {
        if (!m_mounted)
            ::kill(m_server, SIGKILL);
        WaitForProgram(m_server);
    }
}

QByteArray CasefoldMount::Path() const
{
    return QFile::encodeName(m_folder.filePath(QStringLiteral("mount")));
}

bool CasefoldMount::SetServerStopped(bool stopped)
{
    const pid_t pid = m_server;
    if (pid <= 0 || HasEnded(pid) || ::kill(pid, stopped ? SIGSTOP : SIGCONT) != 0)
        return false;
    m_stopped = stopped;
    // A stop takes hold as the server next runs: until then it may still answer.
    return !stopped
           || WaitUntil([pid] { return StatFields(QStringLiteral("/proc/%1/stat").arg(pid)).value(0) == "T"; });
}

bool CasefoldMount::ThisProcessWaitsOnIt()
{
    const QDir threads(QStringLiteral("/proc/self/task"));
    const QStringList ids = threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(ids.cbegin(), ids.cend(), [&threads](const QString& id) {
        QFile wchan(threads.filePath(id + QStringLiteral("/wchan")));
        return wchan.open(QIODevice::ReadOnly) && wchan.readAll() == "request_wait_answer";
    });
}
