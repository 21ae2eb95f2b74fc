#include "tree_namespace.h"

#include "mount_table.h"
#include "platform/app_paths.h"
#include "platform/name_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>

namespace {

bool IsOneOf(const QByteArray& type, const auto& known)
{
    return std::any_of(known.begin(), known.end(), [&type](const char* name) { return type == name; });
}

bool IsNetworkFileSystem(const QByteArray& type)
{
    static constexpr std::array<const char*, 13> kTypes = {
        "nfs", "nfs4", "cifs",      "smb3",       "smbfs",          "ncpfs", "afs",
        "9p",  "ceph", "glusterfs", "fuse.sshfs", "fuse.glusterfs", "davfs",
    };
    return IsOneOf(type, kTypes);
}

// Kernel file systems hold no files of a person's: their mount folders are never looked into.
bool IsPseudoFileSystemType(const QByteArray& type)
{
    static constexpr std::array<const char*, 17> kTypes = {
        "proc",     "sysfs",   "devtmpfs", "devpts", "cgroup", "cgroup2",   "securityfs",  "debugfs",  "tracefs",
        "configfs", "fusectl", "pstore",   "bpf",    "mqueue", "hugetlbfs", "binfmt_misc", "efivarfs",
    };
    return IsOneOf(type, kTypes);
}

bool IsUnder(const QByteArray& path, const char* folder)
{
    return path.startsWith(folder) && (path.size() == qsizetype(qstrlen(folder)) || path[qstrlen(folder)] == '/');
}

bool IsRemovableMount(const MountEntry& mount)
{
    return IsUnder(mount.mountPoint, "/media") || IsUnder(mount.mountPoint, "/run/media")
           || IsNetworkFileSystem(mount.fileSystemType) || mount.fileSystemType.startsWith("fuse.");
}

// Volumes a person would open: block devices, network shares and user file systems mounted on
// folders. Kernel file systems, image mounts of packages and the files that containers bind into
// system folders are left out. Decided from the table alone: nothing on the mount is asked.
bool IsUserVolume(const MountEntry& mount)
{
    const QByteArray& folder = mount.mountPoint;
    if (folder == "/" || mount.fileSystemType == "squashfs" || mount.fileSystemType == "fuse.lxcfs")
        return false;
    for (const char* system : {"/proc", "/sys", "/dev", "/etc", "/boot/efi"}) {
        if (IsUnder(folder, system))
            return false;
    }
    if (IsUnder(folder, "/run") && !IsUnder(folder, "/run/media"))
        return false;
    return mount.source.startsWith("/dev/") || IsNetworkFileSystem(mount.fileSystemType)
           || mount.fileSystemType.startsWith("fuse.");
}

// udev writes the characters of a label that are not plain as \xNN.
QString DecodeLabel(const QByteArray& name)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool ok = false;
        const int value = name.mid(i, 2) == "\\x" ? name.mid(i + 2, 2).toInt(&ok, 16) : 0;
        if (ok && i + 3 < name.size()) {
            bytes.append(char(value));
            i += 3;
        } else {
            bytes.append(name[i]);
        }
    }
    return QString::fromUtf8(bytes);
}

// The file system labels of the machine's block devices, by device path; /dev is the kernel's own.
QHash<QString, QString> VolumeLabels()
{
    QHash<QString, QString> labels;
    const QDir folder(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        labels.insert(link.symLinkTarget(), DecodeLabel(QFile::encodeName(link.fileName())));
    return labels;
}

TreeChildInfo VolumeEntry(const MountEntry& mount, const QHash<QString, QString>& labels)
{
    const QString folder = NameText(mount.mountPoint);
    const QString label = labels.value(NameText(mount.source));
    TreeChildInfo entry;
    entry.pidl = ComposePathPidl(mount.mountPoint);
    entry.text = label.isEmpty() ? folder : label + QStringLiteral(" (") + folder + QLatin1Char(')');
    entry.kind = TreeItemKind::Volume;
    entry.hasChildren = true;
    entry.removable = IsRemovableMount(mount);
    return entry;
}

// The user volumes of the table, each folder once: the last mount over a folder is the one seen.
std::vector<const MountEntry*> UserVolumes(const std::vector<MountEntry>& table)
{
    std::vector<const MountEntry*> volumes;
    for (const MountEntry& mount : table) {
        const auto same = std::find_if(volumes.begin(), volumes.end(), [&mount](const MountEntry* seen) {
            return seen->mountPoint == mount.mountPoint;
        });
        if (same != volumes.end())
            volumes.erase(same);
        volumes.push_back(&mount);
    }
    volumes.erase(
        std::remove_if(volumes.begin(), volumes.end(), [](const MountEntry* mount) { return !IsUserVolume(*mount); }),
        volumes.end());
    return volumes;
}

TreeChildInfo VirtualEntry(SpecialFolder folder, const QString& text, TreeItemKind kind)
{
    TreeChildInfo entry;
    entry.pidl = CShellPidl(folder);
    entry.text = text;
    entry.kind = kind;
    entry.hasChildren = true;
    return entry;
}

const MountEntry* MountOfPath(const std::vector<MountEntry>& table, const QString& path)
{
    return MountHolding(table, NameBytes(QDir::cleanPath(path)));
}

}  // namespace

std::vector<TreeChildInfo> ComputerEntries()
{
    std::vector<TreeChildInfo> entries;
    // Not looked at here: the home folder may be on a share that no longer answers. The tree asks it
    // on a helper thread, as it asks the volumes, and marks it when it does not answer.
    const QString home = AppPaths::homeFolder();
    if (home != QStringLiteral("/")) {
        TreeChildInfo entry;
        entry.pidl = ComposePathPidl(NameBytes(home));
        entry.text = QStringLiteral("主文件夹");
        entry.kind = TreeItemKind::Home;
        entry.hasChildren = true;
        entries.push_back(entry);
    }
    const std::vector<MountEntry> table = CurrentMountTable();
    const QHash<QString, QString> labels = VolumeLabels();
    const QByteArray homeBytes = NameBytes(home);
    for (const MountEntry* mount : UserVolumes(table)) {
        if (!IsNetworkFileSystem(mount->fileSystemType) && mount->mountPoint != homeBytes)
            entries.push_back(VolumeEntry(*mount, labels));
    }
    TreeChildInfo root;
    root.pidl = PathToPidl(QStringLiteral("/"));
    root.text = QStringLiteral("/");
    root.kind = TreeItemKind::FileSystemRoot;
    root.hasChildren = true;
    entries.push_back(root);
    return entries;
}

std::vector<TreeChildInfo> NetworkEntries()
{
    std::vector<TreeChildInfo> entries;
    const std::vector<MountEntry> table = CurrentMountTable();
    for (const MountEntry* mount : UserVolumes(table)) {
        if (IsNetworkFileSystem(mount->fileSystemType))
            entries.push_back(VolumeEntry(*mount, {}));
    }
    return entries;
}

TreeChildInfo DesktopEntry()
{
    return VirtualEntry(SpecialFolder::Desktop, QStringLiteral("桌面"), TreeItemKind::Desktop);
}

TreeChildInfo NetworkEntry()
{
    TreeChildInfo entry = VirtualEntry(SpecialFolder::Network, QStringLiteral("网络"), TreeItemKind::Network);
    entry.removable = true;
    return entry;
}

bool IsNetworkPath(const QString& path)
{
    if (path.startsWith(QStringLiteral("//")) || path.startsWith(QStringLiteral("\\\\")))
        return true;
    const std::vector<MountEntry> table = CurrentMountTable();
    const MountEntry* mount = MountOfPath(table, path);
    return mount && IsNetworkFileSystem(mount->fileSystemType);
}

bool IsRemovablePath(const QString& path)
{
    const std::vector<MountEntry> table = CurrentMountTable();
    const MountEntry* mount = MountOfPath(table, path);
    return mount && mount->mountPoint != "/" && IsRemovableMount(*mount);
}

std::map<QByteArray, bool> MountFoldersIn(const std::vector<MountEntry>& table, const QByteArray& folder)
{
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    std::map<QByteArray, bool> below;
    for (const MountEntry& mount : table) {
        if (mount.mountPoint.size() > prefix.size() && mount.mountPoint.startsWith(prefix)
            && mount.mountPoint.indexOf('/', prefix.size()) < 0)
            below[mount.mountPoint.mid(prefix.size())] = IsPseudoFileSystemType(mount.fileSystemType);
    }
    return below;
}
