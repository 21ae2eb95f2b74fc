// A file system with one folder, "inner", holding one file, "slow.txt", that tests mount and then stop
// with SIGSTOP, so that every request to it waits as it would on a share whose server stopped
// answering.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace {

bool IsFolder(const char* path)
{
    return std::strcmp(path, "/") == 0 || std::strcmp(path, "/inner") == 0;
}

int GetAttributes(const char* path, struct stat* status, fuse_file_info* /*file*/)
{
    *status = {};
    if (std::strcmp(path, "/inner/slow.txt") == 0) {
        status->st_mode = S_IFREG | 0644;
        status->st_nlink = 1;
        return 0;
    }
    if (!IsFolder(path))
        return -ENOENT;
    status->st_mode = S_IFDIR | 0755;
    status->st_nlink = 2;
    return 0;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/, fuse_file_info* /*file*/,
               fuse_readdir_flags /*flags*/)
{
    if (!IsFolder(path))
        return -ENOENT;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags {});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags {});
    fill(buffer, std::strcmp(path, "/") == 0 ? "inner" : "slow.txt", nullptr, 0, fuse_fill_dir_flags {});
    return 0;
}

// Nothing is kept by the kernel: once the server stops, every request waits at once, as on a share,
// rather than after cached answers expire.
void* Start(fuse_conn_info* /*connection*/, fuse_config* config)
{
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return nullptr;
}

}  // namespace

// Argument: the mount folder. Runs in the foreground on one thread until unmounted or killed.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    fuse_operations operations {};
    operations.init = Start;
    operations.getattr = GetAttributes;
    operations.readdir = ReadFolder;
    std::array<std::string, 6> texts {argv[0], "-f", "-s", "-o", "fsname=qmkstall,subtype=qmkstall", argv[1]};
    std::array<char*, 7> arguments {};
    for (size_t i = 0; i < texts.size(); ++i)
        arguments[i] = texts[i].data();
    return fuse_main(int(texts.size()), arguments.data(), &operations, nullptr);
}
