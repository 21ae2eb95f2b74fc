#include "platform/fileops/rename_primitives.h"

#include "platform/file_attributes.h"
#include "platform/fileops/fileop_faults.h"
#include "platform/fileops/temp_journal.h"
#include "platform/name_bytes.h"

#include <QList>
#include <QRandomGenerator>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

bool isUsablePath(const QByteArray& path)
{
    return !path.isEmpty() && !path.contains('\0');
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

QByteArray joinedPath(const QByteArray& folder, const QByteArray& name)
{
    QByteArray path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

QByteArray freshTempPath(const QByteArray& folder)
{
    static std::atomic<quint64> counter {0};
    noteTempFolder(folder);
    // A dot name, so that a file manager showing the folder meanwhile hides it.
    return folder + ".qmk-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++counter) + '-'
           + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

bool isSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QByteArray nameOf(const QByteArray& path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf('/') + 1);
}

namespace {

bool folderListsName(const QByteArray& folder, const QByteArray& name)
{
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return false;
    bool listed = false;
    while (const dirent* entry = ::readdir(dir)) {  // NOLINT(concurrency-mt-unsafe): a stream of its own
        if (name == entry->d_name) {
            listed = true;
            break;
        }
    }
    ::closedir(dir);
    return listed;
}

// Two spellings of one path where the file system gives each spelling an inode number of its own
// (FUSE without stable numbers): one entry when every component in which they differ differs only
// in letter case and its folder, reached alike by both up to there, does not list both spellings.
bool isFoldedSpelling(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> aParts = a.split('/');
    const QList<QByteArray> bParts = b.split('/');
    if (a == b || aParts.size() != bParts.size())
        return false;
    QByteArray folder;
    for (qsizetype k = 0; k < aParts.size(); ++k) {
        const QByteArray& aPart = aParts[k];
        const QByteArray& bPart = bParts[k];
        if (aPart != bPart
            && (QString::compare(NameText(aPart), NameText(bPart), Qt::CaseInsensitive) != 0
                || (folderListsName(folder, aPart) && folderListsName(folder, bPart))))
            return false;
        folder += aPart + '/';
    }
    return true;
}

}  // namespace

QByteArray listedPath(const QByteArray& path)
{
    const QByteArray folder = folderOf(path);
    const QByteArray name = nameOf(path);
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return path;
    QByteArray listed;
    int spellings = 0;
    while (const dirent* entry = ::readdir(dir)) {  // NOLINT(concurrency-mt-unsafe): a stream of its own
        const QByteArray other(entry->d_name);
        if (other == name) {
            spellings = 0;
            break;
        }
        if (QString::compare(NameText(other), NameText(name), Qt::CaseInsensitive) == 0) {
            listed = other;
            ++spellings;
        }
    }
    ::closedir(dir);
    return spellings == 1 ? folder + listed : path;
}

bool isSameEntry(const QByteArray& a, const QByteArray& b, const struct stat& aInfo, const struct stat& bInfo)
{
    if (!isSameFile(aInfo, bInfo))
        return isFoldedSpelling(a, b);
    // A folder has one entry, and so has a file with a single link, whatever path reaches it.
    if (S_ISDIR(aInfo.st_mode) || aInfo.st_nlink <= 1)
        return true;
    const QByteArray aFolder = folderOf(a);
    const QByteArray bFolder = folderOf(b);
    struct stat aFolderInfo { };
    struct stat bFolderInfo { };
    if (::stat(aFolder.isEmpty() ? "." : aFolder.constData(), &aFolderInfo) != 0
        || ::stat(bFolder.isEmpty() ? "." : bFolder.constData(), &bFolderInfo) != 0
        || !isSameFile(aFolderInfo, bFolderInfo))
        return isFoldedSpelling(a, b);
    const QByteArray aName = nameOf(a);
    const QByteArray bName = nameOf(b);
    if (aName == bName)
        return true;
    // Both spellings listed: two links side by side. A spelling the folder does not list was
    // folded onto an entry by a case-insensitive lookup.
    return !(folderListsName(aFolder, aName) && folderListsName(bFolder, bName));
}

bool foldsLetterCase(const QByteArray& path)
{
    // An item that is gone, or whose name has no letters, leaves the question to its folder.
    for (QByteArray item = path; !item.isEmpty(); item.chop(item.size() - qMax<qsizetype>(0, item.lastIndexOf('/')))) {
        const QByteArray name = nameOf(item);
        QByteArray other = name;
        for (char& c : other) {
            const auto byte = static_cast<unsigned char>(c);
            c = char(std::isupper(byte) ? std::tolower(byte) : std::toupper(byte));
        }
        const QByteArray folder = folderOf(item);
        struct stat info { };
        if (other == name || ::lstat(item.constData(), &info) != 0)
            continue;
        return ::lstat((folder + other).constData(), &info) == 0 && !folderListsName(folder, other);
    }
    return false;
}

int renameWithFlags(const QByteArray& from, const QByteArray& to, unsigned flags)
{
    if (activeFileOpFaults().renameFlagsUnsupported)
        return EINVAL;
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) == 0 ? 0 : errno;
}

int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    const int error = renameWithFlags(from, to, RENAME_NOREPLACE);
    if (error == 0)
        return 0;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // File systems without the flag (NFS, some FUSE): look first, then rename. The gap between
    // the two calls is the best such a file system allows.
    struct stat info { };
    if (::lstat(to.constData(), &info) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

int renameToTempName(const QByteArray& from, const QByteArray& folder, QByteArray& temp)
{
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        temp = freshTempPath(folder);
        const int error = renameNoReplace(from, temp);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

bool isProtectedTarget(const QByteArray& path, const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return true;
    if (S_ISLNK(info.st_mode))
        return false;
    std::uint32_t attributes = 0;
    return readFileAttributes(path, attributes).ok() && (attributes & FileAttribute::ReadOnly);
}
