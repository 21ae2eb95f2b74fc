// A small FUSE file system over a backing folder that, as FAT and SMB shares do, finds names
// without regard to ASCII letter case and keeps the case they were given. It is mounted without
// use_ino, so an item's inode number is whatever the FUSE layer hands out for the spelling it was
// reached by: two spellings of one file show two numbers, and a number may change once forgotten.
// Usage: casefold_fs <backing folder> <mount point> [FUSE options]

#define FUSE_USE_VERSION 31

#include <fuse3/fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::string g_backing;
// Modified times kept in two-second steps, as FAT keeps them.
bool g_twoSecondTimes = false;

// Looking names up reads folders; that must not move their accessed times, which the tests compare.
DIR* OpenFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOATIME | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr && fd >= 0)
        ::close(fd);
    return dir;
}

// The stored name in `folder` that `name` reaches: itself when it exists, else the first one that
// differs only in ASCII letter case, else `name` as given (for a new entry).
std::string FindName(const std::string& folder, const std::string& name)
{
    struct stat info { };
    if (::lstat((folder + '/' + name).c_str(), &info) == 0)
        return name;
    DIR* dir = OpenFolder(folder);
    if (dir == nullptr)
        return name;
    std::string found = name;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The backing path of a path of the mount, every component found as FindName finds it.
std::string Backing(const char* path)
{
    std::string result = g_backing;
    const std::string whole(path);
    size_t start = 1;
    while (start < whole.size()) {
        size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        result += '/' + FindName(result, whole.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// The backing folder of a path with its last component spelled as given.
std::string BackingFolder(const char* path, std::string& name)
{
    const std::string whole(path);
    const size_t slash = whole.rfind('/');
    name = whole.substr(slash + 1);
    return slash == 0 ? g_backing : Backing(whole.substr(0, slash).c_str());
}

int Result(int value)
{
    return value < 0 ? -errno : 0;
}

int GetAttr(const char* path, struct stat* info, fuse_file_info*)
{
    return Result(::lstat(Backing(path).c_str(), info));
}

int ReadLink(const char* path, char* buffer, size_t size)
{
    const ssize_t length = ::readlink(Backing(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* dir = OpenFolder(Backing(path));
    if (dir == nullptr)
        return -errno;
    while (const dirent* entry = ::readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags {});
    ::closedir(dir);
    return 0;
}

int MakeDir(const char* path, mode_t mode)
{
    std::string name;
    const std::string folder = BackingFolder(path, name);
    if (FindName(folder, name) != name)
        return -EEXIST;
    return Result(::mkdir((folder + '/' + name).c_str(), mode));
}

int Unlink(const char* path)
{
    return Result(::unlink(Backing(path).c_str()));
}

int RemoveDir(const char* path)
{
    return Result(::rmdir(Backing(path).c_str()));
}

int SymLink(const char* target, const char* path)
{
    std::string name;
    const std::string folder = BackingFolder(path, name);
    if (FindName(folder, name) != name)
        return -EEXIST;
    return Result(::symlink(target, (folder + '/' + name).c_str()));
}

int Link(const char* from, const char* to)
{
    std::string name;
    const std::string folder = BackingFolder(to, name);
    if (FindName(folder, name) != name)
        return -EEXIST;
    return Result(::link(Backing(from).c_str(), (folder + '/' + name).c_str()));
}

// A taken name, in any case, is refused with RENAME_NOREPLACE and replaced otherwise, the new entry
// spelled as asked; renaming an entry onto another spelling of itself respells it.
int Rename(const char* from, const char* to, unsigned int flags)
{
    const std::string source = Backing(from);
    std::string name;
    const std::string folder = BackingFolder(to, name);
    const std::string stored = FindName(folder, name);
    const std::string spelled = folder + '/' + name;
    struct stat info { };
    const bool taken = ::lstat((folder + '/' + stored).c_str(), &info) == 0;
    if ((flags & RENAME_EXCHANGE) != 0)
        return Result(::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, (folder + '/' + stored).c_str(), flags));
    if (taken && (flags & RENAME_NOREPLACE) != 0)
        return -EEXIST;
    if (flags != 0 && (flags & ~RENAME_NOREPLACE) != 0)
        return -EINVAL;
    if (taken && folder + '/' + stored != source && stored != name) {
        if (::rename(source.c_str(), (folder + '/' + stored).c_str()) != 0)
            return -errno;
        return Result(::rename((folder + '/' + stored).c_str(), spelled.c_str()));
    }
    return Result(::rename(source.c_str(), spelled.c_str()));
}

int ChangeMode(const char* path, mode_t mode, fuse_file_info*)
{
    return Result(::chmod(Backing(path).c_str(), mode));
}

int ChangeOwner(const char* path, uid_t user, gid_t group, fuse_file_info*)
{
    return Result(::lchown(Backing(path).c_str(), user, group));
}

int Truncate(const char* path, off_t size, fuse_file_info* file)
{
    if (file != nullptr)
        return Result(::ftruncate(int(file->fh), size));
    return Result(::truncate(Backing(path).c_str(), size));
}

int SetTimes(const char* path, const struct timespec times[2], fuse_file_info*)
{
    struct timespec kept[2] = {times[0], times[1]};
    if (g_twoSecondTimes && kept[1].tv_nsec != UTIME_OMIT && kept[1].tv_nsec != UTIME_NOW)
        kept[1] = {kept[1].tv_sec & ~time_t(1), 0};
    return Result(::utimensat(AT_FDCWD, Backing(path).c_str(), kept, AT_SYMLINK_NOFOLLOW));
}

int Create(const char* path, mode_t mode, fuse_file_info* file)
{
    std::string name;
    const std::string folder = BackingFolder(path, name);
    const std::string stored = FindName(folder, name);
    const int fd = ::open((folder + '/' + stored).c_str(), file->flags, mode);
    if (fd < 0)
        return -errno;
    file->fh = uint64_t(fd);
    return 0;
}

int Open(const char* path, fuse_file_info* file)
{
    const int fd = ::open(Backing(path).c_str(), file->flags);
    if (fd < 0)
        return -errno;
    file->fh = uint64_t(fd);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file)
{
    const ssize_t count = ::pread(int(file->fh), buffer, size, offset);
    return count < 0 ? -errno : int(count);
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file)
{
    const ssize_t count = ::pwrite(int(file->fh), buffer, size, offset);
    return count < 0 ? -errno : int(count);
}

int StatFs(const char* path, struct statvfs* info)
{
    return Result(::statvfs(Backing(path).c_str(), info));
}

int Release(const char*, fuse_file_info* file)
{
    ::close(int(file->fh));
    return 0;
}

int Sync(const char*, int, fuse_file_info* file)
{
    return file == nullptr ? 0 : Result(::fsync(int(file->fh)));
}

int SetXattr(const char* path, const char* name, const char* value, size_t size, int flags)
{
    return Result(::lsetxattr(Backing(path).c_str(), name, value, size, flags));
}

int GetXattr(const char* path, const char* name, char* value, size_t size)
{
    const ssize_t length = ::lgetxattr(Backing(path).c_str(), name, value, size);
    return length < 0 ? -errno : int(length);
}

int ListXattr(const char* path, char* list, size_t size)
{
    const ssize_t length = ::llistxattr(Backing(path).c_str(), list, size);
    return length < 0 ? -errno : int(length);
}

int RemoveXattr(const char* path, const char* name)
{
    return Result(::lremovexattr(Backing(path).c_str(), name));
}

void* Init(fuse_conn_info*, fuse_config* config)
{
    // Every question reaches the backing folder: no attribute, name or page the kernel remembers.
    config->use_ino = 0;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--two-second-times") == 0) {
        g_twoSecondTimes = true;
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--two-second-times] <backing folder> <mount point> [FUSE options]\n", argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (::realpath(argv[1], resolved) == nullptr)
        return 2;
    g_backing = resolved;
    fuse_operations operations {};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readlink = ReadLink;
    operations.readdir = ReadDir;
    operations.mkdir = MakeDir;
    operations.unlink = Unlink;
    operations.rmdir = RemoveDir;
    operations.symlink = SymLink;
    operations.link = Link;
    operations.rename = Rename;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.truncate = Truncate;
    operations.utimens = SetTimes;
    operations.create = Create;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.statfs = StatFs;
    operations.release = Release;
    operations.fsync = Sync;
    operations.setxattr = SetXattr;
    operations.getxattr = GetXattr;
    operations.listxattr = ListXattr;
    operations.removexattr = RemoveXattr;
    // The backing folder is given up; FUSE parses the rest.
    argv[1] = argv[0];
    return fuse_main(argc - 1, argv + 1, &operations, nullptr);
}
