/*
 * Gives each test a fresh folder made by mkdtemp under the system temporary folder, plus helpers
 * that turn names inside it into byte paths. The helpers create, read, list and remove entries
 * with POSIX calls, so names need not be UTF-8. Mounts made through mountAt are recorded and
 * detached in TearDown before the folder is removed, so the removal does not walk into them.
 * runUnprivileged runs a callable in a forked child that drops the superuser's rights and passes
 * back its exit status.
 */
#include "tests/platform/fileops/fileops_fixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives an empty list when the folder cannot be opened, and skips "." and "..". It sorts bytewise
// so comparisons do not depend on readdir's order.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// lstat means a link is unlinked rather than followed. A missing path returns quietly, and
// failures of unlink, chmod or rmdir are ignored.
void removePath(const QByteArray& path)
{
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    ::chmod(path.constData(), 0700);
    // The folder was made 0700 first so that a test's 0555 or 0444 folder can still be listed and
    // emptied. Children go before the folder because rmdir needs it empty.
    for (const QByteArray& name : namesIn(path))
        removePath(path + '/' + name);
    ::rmdir(path.constData());
}

void FileOpsTest::SetUp()
{
    // mkdtemp replaces the XXXXXX in place in the writable buffer, so pattern holds the created
    // path afterwards.
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/qmk-fileops-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
}

void FileOpsTest::TearDown()
{
    // Detached in reverse order so a mount made inside another goes first. MNT_DETACH lets the
    // detach succeed even while the mount is busy.
    for (auto mount = m_mounts.crbegin(); mount != m_mounts.crend(); ++mount)
        ::umount2(mount->constData(), MNT_DETACH);
    m_mounts.clear();
    removePath(m_root);
}

bool FileOpsTest::mountAt(const QByteArray& name, const QByteArray& source, const char* options, QString& why)
{
    if (::geteuid() != 0) {
        why = QStringLiteral("mounting needs the superuser");
        return false;
    }
    if (!exists(name))
        makeFolder(name);
    // An empty source gives a tmpfs that takes options. Otherwise the source folder is
    // bind-mounted and options is not used.
    const int result = source.isEmpty()
                           ? ::mount("tmpfs", path(name).constData(), "tmpfs", 0, options)
                           : ::mount(path(source).constData(), path(name).constData(), nullptr, MS_BIND, nullptr);
    if (result != 0) {
        why = QStringLiteral("cannot mount here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Only successful mounts are recorded, so TearDown never detaches a mount that was not made.
    m_mounts.append(path(name));
    return true;
}

void FileOpsTest::remountReadOnly(const QByteArray& name) const
{
    // Works only on an existing mount at name; failure stops the test with the strerror text.
    ASSERT_EQ(::mount(nullptr, path(name).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
}

QByteArray FileOpsTest::path(const QByteArray& name) const
{
    // An empty name stands for the test folder itself.
    return name.isEmpty() ? m_root : m_root + '/' + name;
}

void FileOpsTest::writeFile(const QByteArray& name, const QByteArray& content, mode_t mode) const
{
    // The file is created 0600 and only given mode after writing, so a 0444 mode cannot block the
    // write. O_TRUNC replaces any old content.
    const int fd = ::open(path(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << name.constData();
    ASSERT_EQ(::write(fd, content.constData(), content.size()), content.size());
    ASSERT_EQ(::fchmod(fd, mode), 0);
    ::close(fd);
}

void FileOpsTest::makeFolder(const QByteArray& name) const
{
    ASSERT_EQ(::mkdir(path(name).constData(), 0755), 0) << name.constData();
}

std::optional<QByteArray> FileOpsTest::readFile(const QByteArray& name) const
{
    // Gives nullopt when the file cannot be opened. It reads in 64 KiB pieces until end or error,
    // so an error yields what was read so far.
    const int fd = ::open(path(name).constData(), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    QByteArray content;
    char buffer[65536];
    ssize_t size = 0;
    while ((size = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, size);
    ::close(fd);
    return content;
}

bool FileOpsTest::exists(const QByteArray& name) const
{
    struct stat info { };
    // lstat, so a dangling link still counts as existing.
    return ::lstat(path(name).constData(), &info) == 0;
}

QList<QByteArray> FileOpsTest::entries(const QByteArray& folder) const
{
    return namesIn(path(folder));
}

void FileOpsTest::removeTree(const QByteArray& name) const
{
    removePath(path(name));
}

int runUnprivileged(const std::function<int()>& operation)
{
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Only a superuser child drops rights. Groups, then gid, then uid go in that order because
        // after setresuid it may no longer change groups, and any failure exits 255.
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
                || ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(255);
        ::_exit(operation());
    }
    int status = 0;
    // Gives -1 when fork or waitpid fails or the child did not exit normally. Otherwise it gives
    // the exit status, which keeps only the low 8 bits of operation's result.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
