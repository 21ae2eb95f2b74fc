#include "app/core/key_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every folder the program would use in the home folder lives in one temporary folder, so no test
// reads or writes the user's profile, preferences, trash or caches.
bool UsePrivateHome(const QTemporaryDir& home)
{
    if (!home.isValid())
        return false;
    const auto set = [&home](const char* variable, const char* folder) {
        const QString path = home.filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    };
    set("HOME", ".");
    set("XDG_CONFIG_HOME", "config");
    set("XDG_DATA_HOME", "data");
    set("XDG_DATA_DIRS", "system");
    // The system's MIME database, without its applications: types and their names are the machine's,
    // the desktop applications a test sees are only its own.
    QFile::link(QStringLiteral("/usr/share/mime"), home.filePath(QStringLiteral("system/mime")));
    set("XDG_CACHE_HOME", "cache");
    for (const char* variable : {"QMK_CONFIG_DIR", "QMK_DATA_DIR", "QMK_DOCUMENTS_DIR", "QMK_RUNTIME_DIR"})
        set(variable, variable);
    // The folder tree sees "/" alone, never the machine's mounts, one of which may not answer.
    QFile mounts(home.filePath(QStringLiteral("mountinfo")));
    if (!mounts.open(QIODevice::WriteOnly) || mounts.write("1 0 254:0 / / rw - ext4 /dev/root rw\n") < 0)
        return false;
    qputenv("QMK_MOUNT_TABLE", QFile::encodeName(mounts.fileName()));
    return true;
}

}  // namespace

// One start for every test program: headless, in a home of its own, with texts of sizes and dates
// pinned to one locale and zone. A program that needs more registers a GoogleTest environment.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "UTC");
    QTemporaryDir home;
    if (!UsePrivateHome(home))
        return 1;
    QApplication application(argc, argv);
    KeyStateTracker::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
