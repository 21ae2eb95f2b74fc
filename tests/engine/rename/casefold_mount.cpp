#include "tests/engine/rename/casefold_mount.h"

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

CasefoldMount::CasefoldMount()
{
    if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("backing"))
        || !QDir(m_folder.path()).mkpath(QStringLiteral("mount")))
        return;
    // In the foreground, on one thread, so that a test can stop it; it ends when the mount goes.
    m_server.setProcessChannelMode(QProcess::ForwardedChannels);
    m_server.start(QStringLiteral(QMK_CASEFOLD_FS),
                   {m_folder.filePath(QStringLiteral("backing")), m_folder.filePath(QStringLiteral("mount")),
                    QStringLiteral("-s"), QStringLiteral("-f")});
    m_mounted = m_server.waitForStarted()
                && WaitUntil([this] { return IsFuse(Path()) || m_server.state() == QProcess::NotRunning; })
                && IsFuse(Path());
}

CasefoldMount::~CasefoldMount()
{
    if (m_stopped)
        SetServerStopped(false);
    if (m_mounted) {
        // The superuser unmounts directly should fusermount3 refuse.
        const QStringList arguments {QStringLiteral("-u"), QStringLiteral("-z"),
                                     m_folder.filePath(QStringLiteral("mount"))};
        if (QProcess::execute(QStringLiteral("fusermount3"), arguments) != 0)
            ::umount2(Path().constData(), MNT_DETACH);
    }
    if (m_server.state() != QProcess::NotRunning && !m_server.waitForFinished())
        m_server.kill();
}

QByteArray CasefoldMount::Path() const
{
    return QFile::encodeName(m_folder.filePath(QStringLiteral("mount")));
}

bool CasefoldMount::SetServerStopped(bool stopped)
{
    const auto pid = pid_t(m_server.processId());
    if (pid <= 0 || ::kill(pid, stopped ? SIGSTOP : SIGCONT) != 0)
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
