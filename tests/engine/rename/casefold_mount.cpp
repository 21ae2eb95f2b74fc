#include "tests/engine/rename/casefold_mount.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/mount.h>
#include <sys/vfs.h>

namespace {

constexpr long kFuseMagic = 0x65735546;

}  // namespace

CasefoldMount::CasefoldMount()
{
    if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("backing"))
        || !QDir(m_folder.path()).mkpath(QStringLiteral("mount")))
        return;
    // The program returns once the file system is mounted and serves it from the background, on one
    // thread; it ends when the mount goes.
    const int exitCode = QProcess::execute(QStringLiteral(QMK_CASEFOLD_FS),
                                           {m_folder.filePath(QStringLiteral("backing")),
                                            m_folder.filePath(QStringLiteral("mount")), QStringLiteral("-s")});
    struct statfs info { };
    m_mounted = exitCode == 0 && ::statfs(Path().constData(), &info) == 0 && long(info.f_type) == kFuseMagic;
}

CasefoldMount::~CasefoldMount()
{
    if (!m_mounted)
        return;
    // The program ends with its mount; the superuser unmounts directly should fusermount3 refuse.
    const QStringList arguments {QStringLiteral("-u"), QStringLiteral("-z"),
                                 m_folder.filePath(QStringLiteral("mount"))};
    if (QProcess::execute(QStringLiteral("fusermount3"), arguments) != 0)
        ::umount2(Path().constData(), MNT_DETACH);
}

QByteArray CasefoldMount::Path() const
{
    return QFile::encodeName(m_folder.filePath(QStringLiteral("mount")));
}
