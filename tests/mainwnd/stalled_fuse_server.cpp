// A file system with one folder, "inner", holding one file, "slow.txt", that tests mount and then stop
// with SIGSTOP, so that every request to it waits as it would on a share whose server stopped
// answering. Given a delay, it answers each request to open or read a folder only after it, as a share
// over a slow link does, and answers other requests meanwhile.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

std::chrono::milliseconds g_folderDelay {0};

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

int OpenFolder(const char* path, fuse_file_info* /*file*/)
{
    std::this_thread::sleep_for(g_folderDelay);
    return IsFolder(path) ? 0 : -ENOENT;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/, fuse_file_info* /*file*/,
               fuse_readdir_flags /*flags*/)
{
    std::this_thread::sleep_for(g_folderDelay);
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

// Arguments: the mount folder, then the folders' delay in milliseconds, if any. Runs in the foreground
// until unmounted or killed: on one thread, or with a delay on as many as the requests waiting.
int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    if (argc == 3)
        g_folderDelay = std::chrono::milliseconds(std::stoi(argv[2]));
    fuse_operations operations {};
    operations.init = Start;
    operations.getattr = GetAttributes;
    operations.opendir = OpenFolder;
    operations.readdir = ReadFolder;
    std::vector<std::string> texts {argv[0], "-f", "-o", "fsname=qmkstall,subtype=qmkstall", argv[1]};
    if (argc == 2)
        texts.emplace_back("-s");
    std::vector<char*> arguments;
    for (std::string& text : texts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);
    return fuse_main(int(texts.size()), arguments.data(), &operations, nullptr);
}
