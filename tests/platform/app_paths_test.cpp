/*
 * Tests how AppPaths derives the program's folders from environment variables. It covers XDG
 * variables and the program's own overrides, a preferences file beside the program only while it
 * is writable, a private runtime folder, and a moved toolkit home that leaves the user's folders,
 * trash and child environment alone. The fixture saves and clears every variable it touches before
 * each test and restores them afterwards, so tests see neither each other's settings nor the
 * caller's.
 */
#include "platform/app_paths.h"
#include "platform/detached_process.h"
#include "platform/fileops/trash_item.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

class AppPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"QMK_PROGRAM_DIR", "QMK_DATA_DIR", "QMK_CONFIG_DIR", "QMK_DOCUMENTS_DIR",
                                 "QMK_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            // A null value means the variable was unset before the test, which is different from
            // being set to empty.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    QTemporaryDir dir;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_F(AppPathsTest, XdgVariablesAndOverrides)
{
    // With no override set, the XDG values are used as given, and the profile path and data folder
    // are built beneath them.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/xdgconf"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/xdgdata"));
    EXPECT_EQ(AppPaths::configHome(), dir.path() + "/xdgconf");
    EXPECT_EQ(AppPaths::userProfilePath(), dir.path() + "/xdgconf/Korvath Software/Quillmark.conf");
    EXPECT_EQ(AppPaths::dataFolder(), dir.path() + "/xdgdata/Quillmark");

    // The program's own variables override XDG, and the trailing slash on the documents folder is
    // dropped.
    qputenv("QMK_CONFIG_DIR", QFile::encodeName(dir.path() + "/conf"));
    qputenv("QMK_DOCUMENTS_DIR", QFile::encodeName(dir.path() + "/docs/"));
    EXPECT_EQ(AppPaths::configHome(), dir.path() + "/conf");
    EXPECT_EQ(AppPaths::documentsFolder(), dir.path() + "/docs");

    // A relative value would make every path depend on the current folder.
    qputenv("XDG_CONFIG_HOME", "relative/conf");
    // With the override gone, the relative XDG value must not be used as it is; the result has to
    // be absolute.
    qunsetenv("QMK_CONFIG_DIR");
    EXPECT_TRUE(AppPaths::configHome().startsWith(u'/'));
}

TEST_F(AppPathsTest, PreferencesBesideProgramOnlyWhenWritable)
{
    // Until a preferences file exists beside the program, the configured folder is used. Once a
    // writable one exists there, it wins.
    qputenv("QMK_PROGRAM_DIR", QFile::encodeName(dir.path()));
    qputenv("QMK_CONFIG_DIR", QFile::encodeName(dir.path() + "/conf"));
    EXPECT_EQ(AppPaths::preferencesIniPath(), dir.path() + "/conf/Quillmark/Quillmark.ini");
    QFile beside(dir.filePath("Quillmark.ini"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    EXPECT_EQ(AppPaths::preferencesIniPath(), dir.path() + "/Quillmark.ini");
    // root can write a read-only file, so the read-only case runs only as another user.
    if (::geteuid() != 0) {
        beside.setPermissions(QFile::ReadOwner);
        EXPECT_EQ(AppPaths::preferencesIniPath(), dir.path() + "/conf/Quillmark/Quillmark.ini");
    }
}

TEST_F(AppPathsTest, RuntimeFolderIsPrivate)
{
    // The folder is made inside XDG_RUNTIME_DIR with mode 0700.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    const QString folder = AppPaths::runtimeFolder();
    ASSERT_EQ(folder, dir.path() + "/quillmark");
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Opened up by someone else: closed again before use.
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    // Asking again resets mode 0777 back to 0700 and returns the same folder.
    EXPECT_EQ(AppPaths::runtimeFolder(), folder);
    ::stat(QFile::encodeName(folder).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A file or a link in its place is refused.
    qputenv("QMK_RUNTIME_DIR", QFile::encodeName(dir.path() + "/link"));
    // A symbolic link is refused even though it points at the private folder, and the result is
    // empty.
    ASSERT_EQ(::symlink(QFile::encodeName(folder).constData(), QFile::encodeName(dir.path() + "/link").constData()), 0);
    EXPECT_TRUE(AppPaths::runtimeFolder().isEmpty());
}

// The toolkit's home moved to a stand-in (the user's own did not answer): the program's folders and the trash stay
// the user's, so nothing trashed goes to a folder that the next restart clears, and the programs it starts get the
// user's home back, without the variable that describes the move. In a child process, since a move lasts for the
// process's life.
TEST_F(AppPathsTest, HomeMovedForTheToolkitLeavesTheUsersFoldersAndTrash)
{
    const QString home = dir.filePath("home");
    const QString standIn = dir.filePath("stand-in");
    const QString file = dir.filePath("home/a.txt");
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(standIn));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    // EXPECT_EXIT runs the block in a child process. The child prints four flags on stderr and
    // exits 0 only if all of them hold, so a failure shows which part went wrong. The shell writes
    // the environment under a .part name and renames it, so the child, which polls every 10 ms for
    // up to 20 s, never reads a half-written file.
    EXPECT_EXIT(
        {
            qputenv("HOME", QFile::encodeName(home));
            AppPaths::moveToolkitFolder("HOME", QFile::encodeName(standIn));
            const bool named = qgetenv("HOME") == QFile::encodeName(standIn) && AppPaths::homeFolder() == home
                               && AppPaths::configHome() == home + "/.config"
                               && AppPaths::dataFolder() == home + "/.local/share/Quillmark"
                               && AppPaths::documentsFolder() == home;
            const bool trashed = moveToTrash(QFile::encodeName(file)).ok()
                                 && QFile::exists(home + "/.local/share/Trash/files/a.txt")
                                 && !QFile::exists(standIn + "/.local/share/Trash");
            // Where the toolkit names a place in the stand-in, the user meant the same place in their home.
            const bool mapped = AppPaths::userPathFor(standIn) == home
                                && AppPaths::userPathFor(standIn + "/Documents/a.txt") == home + "/Documents/a.txt"
                                && AppPaths::userPathFor(standIn + "-other") == standIn + "-other";
            const QString recorded = dir.filePath("environment");
            const bool started =
                StartDetachedProcess(
                    QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("env > \"$0.part\" && mv \"$0.part\" \"$0\""), recorded})
                == 0;
            QFile environment(recorded);
            for (int waited = 0; started && !environment.exists() && waited < 20'000; waited += 10)
                ::usleep(10'000);
            const QByteArrayList entries =
                environment.open(QIODevice::ReadOnly) ? environment.readAll().split('\n') : QByteArrayList();
            const bool passedOn = entries.contains("HOME=" + QFile::encodeName(home))
                                  && std::none_of(entries.begin(), entries.end(), [](const QByteArray& entry) {
                                         // Any variable with this prefix fails the check, not just
                                         // a single name.
                                         return entry.startsWith("QMK_USER_");
                                     });
            std::fprintf(stderr, "named %d trashed %d mapped %d passed on %d", int(named), int(trashed), int(mapped),
                         int(passedOn));
            std::_Exit(named && trashed && mapped && passedOn ? 0 : 1);
        },
        testing::ExitedWithCode(0), "named 1 trashed 1 mapped 1 passed on 1");
}
