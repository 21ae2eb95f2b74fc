// A file system with one folder, "inner", holding one file, "slow.txt", that tests mount and then stop
// with SIGSTOP, so that every request to it waits as it would on a share whose server stopped
// answering. Given a delay, it answers each request to open or read a folder only after it, as a share
// over a slow link does, and answers other requests meanwhile. Made writable, "inner" takes files and
// folders of its own, held in memory, as a share that answers again keeps what was written to it; given a
// flush delay, it answers each request to flush a file to its disk only after it, as a busy local disk does.
// Made silent to statfs, it takes each request for the file system's figures and answers none until it gets
// SIGUSR1, as a share whose server took a request and went quiet: the request can then be neither interrupted
// nor killed, and it says "statfs" on its standard output as it takes one.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

std::chrono::milliseconds g_folderDelay {0};
std::chrono::milliseconds g_flushDelay {0};
std::atomic<bool> g_statfsAnswers {false};
// The files and folders made in "inner", by their path inside it.
std::map<std::string, std::string> g_files;
std::set<std::string> g_folders;

constexpr const char* kInner = "/inner/";

// The folder part of a path inside "inner", empty for "inner" itself.
std::string ParentOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The path inside "inner" of an item that may be made there (its folder exists), or empty for any other path.
std::string WrittenName(const char* path)
{
    if (std::strncmp(path, kInner, std::strlen(kInner)) != 0)
        return {};
    std::string name = path + std::strlen(kInner);
    const std::string parent = ParentOf(name);
    if (name.empty() || name == "slow.txt" || (!parent.empty() && g_folders.count(parent) == 0))
        return {};
    return name;
}

bool IsFolder(const char* path)
{
    return std::strcmp(path, "/") == 0 || std::strcmp(path, "/inner") == 0 || g_folders.count(WrittenName(path)) != 0;
}

int GetAttributes(const char* path, struct stat* status, fuse_file_info* /*file*/)
{
    *status = {};
    if (std::strcmp(path, "/inner/slow.txt") == 0) {
        status->st_mode = S_IFREG | 0644;
        status->st_nlink = 1;
        return 0;
    }
    if (const auto file = g_files.find(WrittenName(path)); file != g_files.end()) {
        status->st_mode = S_IFREG | 0644;
        status->st_nlink = 1;
        status->st_size = off_t(file->second.size());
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
    if (std::strcmp(path, "/") == 0) {
        fill(buffer, "inner", nullptr, 0, fuse_fill_dir_flags {});
        return 0;
    }
    const std::string folder = std::strcmp(path, "/inner") == 0 ? std::string() : WrittenName(path);
    if (folder.empty())
        fill(buffer, "slow.txt", nullptr, 0, fuse_fill_dir_flags {});
    const auto fillChild = [&](const std::string& name) {
        if (ParentOf(name) == folder)
            fill(buffer, name.substr(folder.empty() ? 0 : folder.size() + 1).c_str(), nullptr, 0,
                 fuse_fill_dir_flags {});
    };
    for (const auto& file : g_files)
        fillChild(file.first);
    for (const std::string& made : g_folders)
        fillChild(made);
    return 0;
}

int MakeFolder(const char* path, mode_t /*mode*/)
{
    const std::string name = WrittenName(path);
    if (name.empty())
        return -EACCES;
    if (g_folders.count(name) != 0 || g_files.count(name) != 0)
        return -EEXIST;
    g_folders.insert(name);
    return 0;
}

int OpenFile(const char* path, fuse_file_info* /*file*/)
{
    return std::strcmp(path, "/inner/slow.txt") == 0 || g_files.count(WrittenName(path)) != 0 ? 0 : -ENOENT;
}

int CreateFile(const char* path, mode_t /*mode*/, fuse_file_info* /*file*/)
{
    const std::string name = WrittenName(path);
    if (name.empty() || g_folders.count(name) != 0)
        return -EACCES;
    g_files[name];
    return 0;
}

int ReadFile(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* /*file*/)
{
    const auto file = g_files.find(WrittenName(path));
    if (file == g_files.end())
        return 0;
    if (offset >= off_t(file->second.size()))
        return 0;
    const size_t count = std::min(size, file->second.size() - size_t(offset));
    std::memcpy(buffer, file->second.data() + offset, count);
    return int(count);
}

int WriteFile(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* /*file*/)
{
    const auto file = g_files.find(WrittenName(path));
    if (file == g_files.end())
        return -ENOENT;
    if (file->second.size() < size_t(offset) + size)
        file->second.resize(size_t(offset) + size);
    file->second.replace(size_t(offset), size, buffer, size);
    return int(size);
}

int Truncate(const char* path, off_t size, fuse_file_info* /*file*/)
{
    const auto file = g_files.find(WrittenName(path));
    if (file == g_files.end())
        return -EACCES;
    file->second.resize(size_t(size));
    return 0;
}

int Rename(const char* from, const char* to, unsigned int /*flags*/)
{
    const auto file = g_files.find(WrittenName(from));
    const std::string target = WrittenName(to);
    if (file == g_files.end() || target.empty())
        return -EACCES;
    std::string contents = std::move(file->second);
    g_files.erase(file);
    g_files[target] = std::move(contents);
    return 0;
}

int Unlink(const char* path)
{
    return g_files.erase(WrittenName(path)) != 0 ? 0 : -EACCES;
}

int Flush(const char* /*path*/, int /*dataOnly*/, fuse_file_info* /*file*/)
{
    std::this_thread::sleep_for(g_flushDelay);
    return 0;
}

int ChangeMode(const char* /*path*/, mode_t /*mode*/, fuse_file_info* /*file*/)
{
    return 0;
}

int SilentStatfs(const char* /*path*/, struct statvfs* status)
{
    std::puts("statfs");
    std::fflush(stdout);
    while (!g_statfsAnswers)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    *status = {};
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

// Arguments: the mount folder, then any of the folders' delay in milliseconds, "writable", "flush=" with
// the flush delay in milliseconds, and "silentstatfs". Runs in the foreground until unmounted or killed: on one
// thread, or with a folders' delay or silent to statfs on as many as the requests waiting.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 6)
        return 2;
    bool writable = false;
    bool silentStatfs = false;
    constexpr std::string_view kFlush = "flush=";
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "writable")
            writable = true;
        else if (argument == "silentstatfs")
            silentStatfs = true;
        else if (argument.starts_with(kFlush))
            g_flushDelay = std::chrono::milliseconds(std::stoi(std::string(argument.substr(kFlush.size()))));
        else
            g_folderDelay = std::chrono::milliseconds(std::stoi(argv[i]));
    }
    fuse_operations operations {};
    operations.init = Start;
    operations.getattr = GetAttributes;
    operations.opendir = OpenFolder;
    operations.readdir = ReadFolder;
    if (silentStatfs) {
        operations.statfs = SilentStatfs;
        std::signal(SIGUSR1, [](int) { g_statfsAnswers = true; });
    }
    if (writable) {
        operations.mkdir = MakeFolder;
        operations.open = OpenFile;
        operations.create = CreateFile;
        operations.read = ReadFile;
        operations.write = WriteFile;
        operations.truncate = Truncate;
        operations.rename = Rename;
        operations.unlink = Unlink;
        operations.fsync = Flush;
        operations.chmod = ChangeMode;
    }
    std::vector<std::string> texts {argv[0], "-f", "-o", "fsname=qmkstall,subtype=qmkstall", argv[1]};
    if (g_folderDelay.count() == 0 && !silentStatfs)
        texts.emplace_back("-s");
    std::vector<char*> arguments;
    for (std::string& text : texts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);
    return fuse_main(int(texts.size()), arguments.data(), &operations, nullptr);
}
