#include "app/core/activity_log.h"
#include "platform/file_write.h"
#include "platform/fileops/system_error_text.h"
#include "platform/own_file_steps.h"
#include "platform/profile_store.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// In a chroot whose "/" is a plain folder no mount can be made private, and a namespace of the program's own
// would hide from it the path of its own executable, which the crash handler needs.
bool RootIsAMount()
{
    struct statx root { };
    return ::statx(AT_FDCWD, "/", 0, 0, &root) == 0 && (root.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
           && (root.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// As root, the test's small tmpfs lives in a mount namespace of this program's own. Made before main, while the
// process has one thread.
const bool g_privateMounts = [] {
    return ::geteuid() == 0 && RootIsAMount() && ::unshare(CLONE_NEWNS) == 0
           && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!g_privateMounts)
            GTEST_SKIP() << "a tmpfs of the test's own needs root and a \"/\" that is a mount";
        m_folder = m_dir.path();
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, "size=64k"), 0);
        QFile fill(m_folder + QStringLiteral("/fill"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size() && fill.flush()) { }
        fill.close();
    }
    void TearDown() override
    {
        if (g_privateMounts)
            ::umount(QFile::encodeName(m_folder).constData());
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(FullDisk, SavesNameTheLackOfSpace)
{
    const QString noSpace = systemErrorText(ENOSPC);
    EXPECT_EQ(SaveFileWhole(m_folder + QStringLiteral("/Quillmark.ini"), QByteArray(8192, 'v')).text, noSpace);
    ProfileStore store(m_folder + QStringLiteral("/Korvath Software/Quillmark.conf"));
    QString reason;
    store.setOwnWriteFailureHandler([&reason](const QString&, const QString& why) { reason = why; });
    EXPECT_FALSE(store.writeString(QStringLiteral("S"), QStringLiteral("k"), QString(8192, u'v')));
    EXPECT_EQ(reason, noSpace);
}

// A settings folder that cannot be made says why, not that a file is missing.
TEST_F(FullDisk, FoldersThatCannotBeMadeNameTheReason)
{
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    ProfileStore store(m_folder + QStringLiteral("/Korvath Software/Quillmark.conf"));
    QString reason;
    store.setOwnWriteFailureHandler([&reason](const QString&, const QString& why) { reason = why; });
    EXPECT_FALSE(store.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(reason, systemErrorText(EROFS));
}

// The lines of a run that the disk has no room for are told once, with the file and the reason.
TEST_F(FullDisk, LogLinesLostAreToldOnceWithTheReason)
{
    QStringList told;
    const OwnFileFailureTeller previous = SetOwnFileFailureTeller(
        [&told](const QString& path, const QString& reason) { told.append(path + QStringLiteral(": ") + reason); });
    const QString path = m_folder + QStringLiteral("/Quillmark.log");
    for (int run = 0; run < 2; ++run) {
        CActivityLog log;
        ASSERT_TRUE(log.Open(path)) << log.ErrorText().toStdString();
        for (int line = 0; line < 5; ++line)
            log.WriteLine(QString(2000, u'x'));
        log.Close();
    }
    SetOwnFileFailureTeller(previous);
    EXPECT_EQ(told, QStringList {path + QStringLiteral(": ") + systemErrorText(ENOSPC)});
}

}  // namespace
