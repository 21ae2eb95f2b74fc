/*
 * Decides whether a folder lies on a kernel or device file system, mostly from the magic number
 * that fstatfs reports. For tmpfs alone, it also reads the process's mount table, where a mount
 * with the folder's device number is checked for the devtmpfs type. Any failure to read either
 * source counts as a real file system.
 */
#include "pseudo_file_systems.h"

#include <QByteArray>
#include <QFile>

#include <linux/magic.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<long, 19> kPseudoMagics = {
    PROC_SUPER_MAGIC,
    SYSFS_MAGIC,
    CGROUP_SUPER_MAGIC,
    CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,
    TRACEFS_MAGIC,
    SECURITYFS_MAGIC,
    PSTOREFS_MAGIC,
    BPF_FS_MAGIC,
    DEVPTS_SUPER_MAGIC,
    SELINUX_MAGIC,
    SMACK_MAGIC,
    EFIVARFS_MAGIC,
    BINFMTFS_MAGIC,
    0x62656570 /* configfs */,
    0x19800202 /* mqueue */,
    0x65735543 /* fusectl */,
    0x67596969 /* rpc_pipefs */,
    0x6e736673 /* nsfs */,
};

// devtmpfs reports the magic of tmpfs, which is a real file system; only the mount table tells them
// apart, by the device number of the mount.
bool IsDevTmpfs(dev_t device)
{
    // A mount table that cannot be opened counts as not devtmpfs.
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // The third field of each mountinfo line is the mount's device as "major:minor", for example
    // "0:5".
    const QByteArray deviceText = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    while (!mounts.atEnd()) {
        const QByteArray line = mounts.readLine();
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields[2] != deviceText)
            continue;
        // Optional fields of varying count come before the "-" separator, so it is searched for;
        // the field after it is the file system type.
        const int separator = fields.indexOf("-");
        return separator >= 0 && separator + 1 < fields.size() && fields[separator + 1] == "devtmpfs";
    }
    return false;
}

}  // namespace

bool IsPseudoFileSystem(int folderFd, dev_t device)
{
    struct statfs info { };
    // A folder that cannot be examined counts as real, and the listing enters it.
    if (::fstatfs(folderFd, &info) != 0)
        return false;
    const long magic = long(info.f_type);
    if (std::find(kPseudoMagics.begin(), kPseudoMagics.end(), magic) != kPseudoMagics.end())
        return true;
    // The mount table is read only for tmpfs, so other folders cost just the one fstatfs call.
    return magic == long(TMPFS_MAGIC) && IsDevTmpfs(device);
}
