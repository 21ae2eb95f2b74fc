#include "platform/fileops/file_operations.h"

#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// A folder being emptied: its names are read whole before any is removed, since a folder read while
// it changes may skip or repeat entries.
struct OpenFolder {
    std::unique_ptr<DIR, DirCloser> dir;
    QByteArray path;
    std::vector<std::pair<QByteArray, unsigned char>> entries;
    std::size_t next = 0;
};

void Answered(DeletionProgress* progress)
{
    if (progress != nullptr)
        progress->steps.fetch_add(1, std::memory_order_relaxed);
}

bool Stopped(const DeletionProgress* progress)
{
    return progress != nullptr && progress->stop.load(std::memory_order_relaxed);
}

// Removes `name` of the folder `dir` (AT_FDCWD: `name` is a path) unless the deletion was stopped.
int Unlink(int dir, const QByteArray& name, int flags, DeletionProgress* progress)
{
    if (Stopped(progress))
        return ECANCELED;
    if (::unlinkat(dir, name.constData(), flags) != 0)
        return errno;
    Answered(progress);
    return 0;
}

// Opens the folder `name` of `parent` (AT_FDCWD: `name` is a path) without following a link, and reads it.
int OpenFolderAt(int parent, const QByteArray& name, OpenFolder& folder, DeletionProgress* progress)
{
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    folder.dir.reset(::fdopendir(fd));
    if (!folder.dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    for (;;) {
        // Only a failed read sets errno; the end of the folder leaves it as it was.
        errno = 0;
        const dirent* entry = ::readdir(folder.dir.get());  // NOLINT(concurrency-mt-unsafe): a stream of its own
        if (entry == nullptr)
            return errno;
        Answered(progress);
        const QByteArray entryName(entry->d_name);
        if (entryName != "." && entryName != "..")
            folder.entries.emplace_back(entryName, entry->d_type);
    }
}

// Whether `name` of the folder is a folder, not a link to one.
bool IsFolderEntry(int dir, const std::pair<QByteArray, unsigned char>& entry, DeletionProgress* progress)
{
    if (entry.second != DT_UNKNOWN)
        return entry.second == DT_DIR;
    struct stat info { };
    const bool known = ::fstatat(dir, entry.first.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    Answered(progress);
    return known && S_ISDIR(info.st_mode);
}

}  // namespace

PlatformStatus deleteTree(const QByteArray& path, QByteArray& failed, DeletionProgress* progress)
{
    failed = path;
    // A trailing "/" would have a link to a folder followed.
    if (!isUsablePath(path) || (path.size() > 1 && path.endsWith('/')))
        return systemErrorStatus(EINVAL);
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0)
        return systemErrorStatus(errno);
    Answered(progress);
    if (!S_ISDIR(info.st_mode))
        return systemErrorStatus(Unlink(AT_FDCWD, path, 0, progress));

    std::vector<OpenFolder> open(1);
    open.back().path = path;
    if (const int error = OpenFolderAt(AT_FDCWD, path, open.back(), progress))
        return systemErrorStatus(error);
    while (!open.empty()) {
        OpenFolder& folder = open.back();
        const int dir = ::dirfd(folder.dir.get());
        if (folder.next == folder.entries.size()) {
            failed = folder.path;
            open.pop_back();
            const int error = open.empty()
                                  ? Unlink(AT_FDCWD, path, AT_REMOVEDIR, progress)
                                  : Unlink(::dirfd(open.back().dir.get()),
                                           open.back().entries[open.back().next - 1].first, AT_REMOVEDIR, progress);
            if (error != 0)
                return systemErrorStatus(error);
            continue;
        }
        const auto& entry = folder.entries[folder.next++];
        failed = folder.path + '/' + entry.first;
        int error = 0;
        if (IsFolderEntry(dir, entry, progress)) {
            OpenFolder inner;
            inner.path = failed;
            error = OpenFolderAt(dir, entry.first, inner, progress);
            if (error == 0) {
                open.push_back(std::move(inner));
                continue;
            }
            // Replaced by a link or a file since it was listed: removed as what it is now.
            if (error == ELOOP || error == ENOTDIR)
                error = Unlink(dir, entry.first, 0, progress);
        } else {
            error = Unlink(dir, entry.first, 0, progress);
        }
        if (error != 0)
            return systemErrorStatus(error);
    }
    failed.clear();
    return PlatformStatus::success();
}
