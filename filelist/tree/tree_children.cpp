/*
 * Reads the children of a tree folder, with an optional cancel flag for helper threads.
 * ListTreeChildren gives fixed entries for the desktop, computer and network items, and otherwise
 * lists a real folder with readdir. Each child folder also gets a hasChildren guess, so the view
 * can show an expand mark without filling it. A mount point's guess comes from the mount table;
 * other folders are opened and scanned, unless the listing has already run past a second. The
 * result is sorted with folders first, then by logical name, then by raw bytes.
 */
#include "tree_children.h"

#include "tree_namespace.h"

#include "app/core/general_text_search.h"
#include "filelist/model/listing/pseudo_file_systems.h"
#include "platform/name_bytes.h"

#include <QElapsedTimer>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// After this much listing time, children are no longer opened to probe, and each folder child is
// offered as expandable.
constexpr qint64 kSlowAfterMs = 1000;
// A folder with this many entries and no folder among them yet is offered as expandable unasked.
constexpr int kMaxProbedEntries = 4096;

// Matches only "." and ".." exactly; ".x" is not a dot name.
bool IsDotName(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Any leading dot counts as hidden. Callers drop "." and ".." before asking.
bool IsHiddenName(const char* name)
{
    return name[0] == '.';
}

// Opens a folder without following it into a device or waiting on it.
int OpenFolderAt(int parentFd, const char* name)
{
    return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
}

// d_type answers most entries without a call: DT_DIR is a folder, and other known non-link types
// are not. For a link or an unknown type, a non-following fstatat sets `link`, then a following
// fstatat decides, so a link to a folder is a folder with link true. A broken link gives false.
bool IsFolderEntry(int folderFd, const dirent* entry, bool& link)
{
    link = entry->d_type == DT_LNK;
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat status;
    if (entry->d_type == DT_UNKNOWN && ::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        link = S_ISLNK(status.st_mode);
    return ::fstatat(folderFd, entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Owns one folder descriptor: fdopendir takes fd over and closedir closes it, and when fdopendir
// fails the fd is closed here. A negative fd gives a closed stream, and Next is only called once
// IsOpen holds.
class FolderStream {
public:
    explicit FolderStream(int fd) : m_fd(fd), m_dir(fd >= 0 ? ::fdopendir(fd) : nullptr)
    {
        if (fd >= 0 && !m_dir)
            ::close(fd);
    }
    ~FolderStream()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;

    bool IsOpen() const { return m_dir; }
    int Fd() const { return m_fd; }
    // readdir is safe on a stream no other thread reads.
    const dirent* Next() { return ::readdir(m_dir); }  // NOLINT(concurrency-mt-unsafe)

private:
    int m_fd;
    DIR* m_dir;
};

// Only a mount point can start another file system, so a folder on its parent's device needs no look.
bool IsPseudoFolder(int fd, dev_t parentDevice)
{
    struct stat status;
    // A folder that cannot be stat'ed counts as pseudo and is skipped. A parent device of
    // dev_t(-1) forces the file-system check.
    if (::fstat(fd, &status) != 0)
        return true;
    return status.st_dev != parentDevice && IsPseudoFileSystem(fd, status.st_dev);
}

bool HasSubfolder(int parentFd, dev_t parentDevice, const char* name, quint32 flags)
{
    FolderStream folder(OpenFolderAt(parentFd, name));
    if (!folder.IsOpen() || IsPseudoFolder(folder.Fd(), parentDevice))
        return false;
    int seen = 0;
    while (const dirent* entry = folder.Next()) {
        if (IsDotName(entry->d_name) || (IsHiddenName(entry->d_name) && !(flags & kTreeIncludeHidden)))
            continue;
        bool link = false;
        // With files included, any visible entry is enough.
        if ((flags & kTreeIncludeFiles) || IsFolderEntry(folder.Fd(), entry, link))
            return true;
        // After 4096 entries without a folder the answer is yes, which bounds the time spent on a
        // large folder of files.
        if (++seen >= kMaxProbedEntries)
            return true;
    }
    return false;
}

// Another file system mounted on a child is never opened to ask: a share that stopped answering would
// hold the fill for good. Its folder offers to expand unless it is a kernel file system.
bool HasChildFolders(int folderFd, dev_t device, const char* name, quint32 flags, bool slow,
                     const std::map<QByteArray, bool>& mountFolders)
{
    // A true value marks a kernel file system, which gets no expand mark. Any other mount is
    // offered as expandable unopened.
    if (!mountFolders.empty()) {
        const auto mount = mountFolders.find(QByteArray(name));
        if (mount != mountFolders.end())
            return !mount->second;
    }
    return slow || HasSubfolder(folderFd, device, name, flags);
}

TreeFill ListFileSystemFolder(const CShellPidl& folderPidl, quint32 flags, const std::atomic<bool>* cancel)
{
    TreeFill fill;
    const QByteArray path = folderPidl.GetNativePath();
    // An item with no native path lists nothing and stays unbound.
    if (path.isEmpty())
        return fill;
    FolderStream folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!folder.IsOpen())
        return fill;
    // Marked bound once the folder opens, even if the pseudo check below leaves the listing empty.
    fill.bound = true;
    const std::map<QByteArray, bool> mountFolders = MountFoldersIn(CurrentMountTable(), path);
    fill.volatileContent = IsRemovablePath(folderPidl.GetPath());
    struct stat status;
    // A folder that is itself on a kernel file system is not listed.
    if (::fstat(folder.Fd(), &status) != 0 || IsPseudoFolder(folder.Fd(), dev_t(-1)))
        return fill;
    QElapsedTimer clock;
    clock.start();
    bool slow = false;
    while (const dirent* entry = folder.Next()) {
        // The flag is checked for each entry, and a cancelled fill keeps what it had read.
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        if (IsDotName(entry->d_name))
            continue;
        const bool hidden = IsHiddenName(entry->d_name);
        if (hidden && !(flags & kTreeIncludeHidden))
            continue;
        TreeChildInfo child;
        const bool isFolder = IsFolderEntry(folder.Fd(), entry, child.link);
        if (!isFolder && !(flags & kTreeIncludeFiles))
            continue;
        // Once set, slow stays set, so every later folder child skips the probe.
        slow = slow || clock.elapsed() > kSlowAfterMs;
        const QByteArray name(entry->d_name);
        child.pidl = AppendPathComponent(folderPidl.Get(), name);
        child.text = NameText(name);
        child.kind = isFolder ? TreeItemKind::Folder : TreeItemKind::File;
        child.hidden = hidden;
        child.hasChildren =
            isFolder && HasChildFolders(folder.Fd(), status.st_dev, entry->d_name, flags, slow, mountFolders);
        fill.children.push_back(std::move(child));
    }
    std::sort(fill.children.begin(), fill.children.end(),
              [](const TreeChildInfo& a, const TreeChildInfo& b) { return CompareTreeItems(a, b) < 0; });
    return fill;
}

}  // namespace

int CompareTreeItems(const TreeChildInfo& a, const TreeChildInfo& b)
{
    // Every non-File kind sorts with the folders.
    const bool aFolder = a.kind != TreeItemKind::File;
    const bool bFolder = b.kind != TreeItemKind::File;
    if (aFolder != bFolder)
        return aFolder ? -1 : 1;
    if (const int byText = CompareLogical(a.text, b.text))
        return byText;
    // Names that differ only in case or in bytes that do not decode still get one fixed order.
    const QByteArray& aBytes = a.pidl.GetBytes();
    const QByteArray& bBytes = b.pidl.GetBytes();
    return aBytes < bBytes ? -1 : (bBytes < aBytes ? 1 : 0);
}

TreeFill ListTreeChildren(const CShellPidl& folder, quint32 flags, const std::atomic<bool>* cancel)
{
    const ItemIdList* list = folder.Get();
    if (!list)
        return {};
    TreeFill fill;
    // These fixed entry sets read no folder and do not check the cancel flag.
    if (folder.IsDesktop() || GetPidlItemKind(list) == PidlItemKind::Computer) {
        fill.bound = true;
        fill.children = ComputerEntries();
        return fill;
    }
    if (GetPidlItemKind(list) == PidlItemKind::Network) {
        fill.bound = true;
        fill.children = NetworkEntries();
        return fill;
    }
    return ListFileSystemFolder(folder, flags, cancel);
}
