/*
 * Moves an item into a freedesktop-style trash by renaming it. TrashFor picks the home trash when
 * its files and info folders exist or can be made and it lies on the same device as the item's
 * folder; otherwise it picks a ".Trash-<uid>" folder at the top of the item's file system.
 * moveToTrash then claims a free name by creating the .trashinfo record exclusively and writing
 * it. It renames the item into files without replacing anything; on a name clash both steps are
 * undone and the next numbered name is tried.
 */
#include "platform/fileops/trash_item.h"

#include "platform/app_paths.h"
#include "platform/fileops/rename_primitives.h"
#include "platform/fileops/system_error_text.h"

#include <QDateTime>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `folder` is the trash root that holds the files and info subfolders; `top` decides how TrashInfo
// shortens the recorded path.
struct Trash {
    QByteArray folder;
    QByteArray top;  // recorded paths are relative to it; empty for the home trash, which records them whole
};

QByteArray ParentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A path with no slash, or with only the leading one ("/a"), gives the root; "/a/b" gives
    // "/a".
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool MakeFolder(const QByteArray& path)
{
    // A name that already exists counts as made, so repeated calls succeed.
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

bool MakeFolders(const QByteArray& path)
{
    struct stat info { };
    if (::stat(path.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Missing ancestors are made first, recursing up towards the root; an existing non-folder
    // anywhere on the way makes it fail.
    return path != "/" && MakeFolders(ParentOf(path)) && MakeFolder(path);
}

dev_t DeviceOf(const QByteArray& path)
{
    struct stat info { };
    // dev_t(-1) stands for a path that cannot be examined.
    return ::stat(path.constData(), &info) == 0 ? info.st_dev : dev_t(-1);
}

QByteArray HomeTrashFolder()
{
    // The user's own, never the toolkit's stand-in: a file trashed there would go with the next restart.
    QByteArray data = AppPaths::userVariable("XDG_DATA_HOME");
    // A relative or unset XDG_DATA_HOME is passed over in favour of HOME plus "/.local/share".
    if (!data.startsWith('/'))
        data = AppPaths::userVariable("HOME") + "/.local/share";
    return data + "/Trash";
}

// The top folder of the file system that holds `folder`.
QByteArray TopOf(QByteArray folder, dev_t device)
{
    // Climbs while the parent is on the same device: for "/mnt/usb/docs" with a file system
    // mounted at "/mnt/usb", it stops at "/mnt/usb" because "/mnt" is on another device.
    while (folder != "/" && DeviceOf(ParentOf(folder)) == device)
        folder = ParentOf(folder);
    return folder;
}

std::optional<Trash> TrashFor(const QByteArray& path)
{
    // The item's folder is compared, since the rename moves the entry out of that folder and must
    // stay within one file system.
    const dev_t device = DeviceOf(ParentOf(path));
    const QByteArray home = HomeTrashFolder();
    // The home trash is made on demand but used only when it shares the item's device; otherwise
    // the rename would fail across file systems.
    if (MakeFolders(home + "/files") && MakeFolders(home + "/info") && DeviceOf(home) == device)
        return Trash {home, QByteArray()};
    const QByteArray top = TopOf(ParentOf(path), device);
    // On the root file system this gives "/.Trash-<uid>" rather than "//.Trash-<uid>"; with top
    // "/mnt/usb" and uid 1000 it gives "/mnt/usb/.Trash-1000".
    const QByteArray folder = (top == "/" ? QByteArray() : top) + "/.Trash-" + QByteArray::number(::getuid());
    // Only one level is made here, so the top folder must already exist.
    if (MakeFolder(folder) && MakeFolder(folder + "/files") && MakeFolder(folder + "/info")
        && DeviceOf(folder) == device)
        return Trash {folder, top == "/" ? QByteArray("/") : top};
    return std::nullopt;
}

QByteArray TrashInfo(const QByteArray& path, const Trash& trash)
{
    QByteArray recorded = path;
    if (!trash.top.isEmpty())
        recorded = path.mid(trash.top == "/" ? 1 : trash.top.size() + 1);
    // The bytes are percent-encoded with '/' kept, so a name that is not UTF-8 survives; the date
    // is local time without a zone.
    return "[Trash Info]\nPath=" + recorded.toPercentEncoding("/") + "\nDeletionDate="
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + '\n';
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // An interrupted write is retried; a write of zero bytes counts as a failure, so the loop
        // cannot spin.
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

}  // namespace

PlatformStatus moveToTrash(const QByteArray& path)
{
    struct stat info { };
    // Only absolute paths are accepted, because TrashFor and TrashInfo work on the path's text.
    if (!isUsablePath(path) || !path.startsWith('/'))
        return systemErrorStatus(EINVAL);
    if (::lstat(path.constData(), &info) != 0)
        return systemErrorStatus(errno);
    const std::optional<Trash> trash = TrashFor(path);
    if (!trash)
        return systemErrorStatus(EXDEV);
    const QByteArray name = nameOf(path);
    const QByteArray record = TrashInfo(path, *trash);
    // Names run name, name.2, name.3 and so on up to name.9999; once all are taken the result is
    // EEXIST.
    for (int number = 1; number < 10000; ++number) {
        const QByteArray entry = number == 1 ? name : name + '.' + QByteArray::number(number);
        // The record claims the name first, so two removals never pick the same one.
        const QByteArray infoPath = trash->folder + "/info/" + entry + ".trashinfo";
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return systemErrorStatus(errno);
        const bool written = WriteAll(fd, record);
        const int closed = ::close(fd);
        // A failed write or close becomes EIO before any rename, so an item is not moved without
        // its record.
        int error = written && closed == 0 ? 0 : EIO;
        if (error == 0)
            error = renameNoReplace(path, trash->folder + "/files/" + entry);
        if (error == 0)
            return PlatformStatus::success();
        ::unlink(infoPath.constData());
        if (error != EEXIST)
            return systemErrorStatus(error);
    }
    return systemErrorStatus(EEXIST);
}
