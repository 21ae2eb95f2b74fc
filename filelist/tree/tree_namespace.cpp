#include "tree_namespace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <array>

namespace {

bool IsNetworkFileSystem(const QByteArray& type)
{
    static constexpr std::array<const char*, 13> kTypes = {
        "nfs", "nfs4", "cifs",      "smb3",       "smbfs",          "ncpfs", "afs",
        "9p",  "ceph", "glusterfs", "fuse.sshfs", "fuse.glusterfs", "davfs",
    };
    return std::any_of(kTypes.begin(), kTypes.end(), [&type](const char* known) { return type == known; });
}

bool IsRemovableMount(const QStorageInfo& volume)
{
    const QString root = volume.rootPath();
    return root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/run/media/"))
           || IsNetworkFileSystem(volume.fileSystemType());
}

// Volumes a person would open: block devices and network shares that are mounted on folders. Kernel
// file systems, image mounts of packages and the files that containers bind in are left out.
bool IsUserVolume(const QStorageInfo& volume)
{
    if (!volume.isValid() || !volume.isReady() || volume.rootPath() == QStringLiteral("/"))
        return false;
    const QByteArray type = volume.fileSystemType();
    if (type == "squashfs")
        return false;
    if (!volume.device().startsWith("/dev/") && !IsNetworkFileSystem(type))
        return false;
    return QFileInfo(volume.rootPath()).isDir();
}

QString VolumeText(const QStorageInfo& volume)
{
    const QString name = volume.name();
    return name.isEmpty() ? volume.rootPath() : name + QStringLiteral(" (") + volume.rootPath() + QLatin1Char(')');
}

TreeChildInfo VolumeEntry(const QStorageInfo& volume)
{
    TreeChildInfo entry;
    entry.pidl = PathToPidl(volume.rootPath());
    entry.text = VolumeText(volume);
    entry.kind = TreeItemKind::Volume;
    entry.hasChildren = true;
    entry.removable = IsRemovableMount(volume);
    return entry;
}

// The mount that holds the path, found in the mount table by the longest matching mount folder, so
// nothing on the path itself is asked (a share that no longer answers would block).
const QStorageInfo* MountOf(const QList<QStorageInfo>& volumes, const QString& path)
{
    const QStorageInfo* best = nullptr;
    for (const QStorageInfo& volume : volumes) {
        const QString root = volume.rootPath();
        const bool holds = path == root || root == QStringLiteral("/")
                           || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (holds && (!best || root.size() > best->rootPath().size()))
            best = &volume;
    }
    return best;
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

}  // namespace

std::vector<TreeChildInfo> ComputerEntries()
{
    std::vector<TreeChildInfo> entries;
    const QString home = QDir::homePath();
    if (QFileInfo(home).isDir() && home != QStringLiteral("/")) {
        TreeChildInfo entry;
        entry.pidl = PathToPidl(home);
        entry.text = QStringLiteral("主文件夹");
        entry.kind = TreeItemKind::Home;
        entry.hasChildren = true;
        entries.push_back(entry);
    }
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (IsUserVolume(volume) && !IsNetworkFileSystem(volume.fileSystemType()) && volume.rootPath() != home)
            entries.push_back(VolumeEntry(volume));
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
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (IsUserVolume(volume) && IsNetworkFileSystem(volume.fileSystemType()))
            entries.push_back(VolumeEntry(volume));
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
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    const QStorageInfo* mount = MountOf(volumes, QDir::cleanPath(path));
    return mount && IsNetworkFileSystem(mount->fileSystemType());
}

bool IsRemovablePath(const QString& path)
{
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    const QStorageInfo* mount = MountOf(volumes, QDir::cleanPath(path));
    return mount && mount->rootPath() != QStringLiteral("/") && IsRemovableMount(*mount);
}
