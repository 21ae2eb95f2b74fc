#include "app/core/key_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSize>

#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A test program's own home and temporary folder, removed name by name as bytes when it ends:
// QTemporaryDir cannot remove the names that are not UTF-8, which the tests make on purpose.
class PrivateFolder {
public:
    PrivateFolder()
    {
        const char* parent = std::getenv("TMPDIR");
        QByteArray pattern = (parent && *parent ? QByteArray(parent) : QByteArray("/tmp")) + "/qmk-test-XXXXXX";
        // Passable by others: some tests act as an unprivileged user in their temporary folders.
        if (::mkdtemp(pattern.data()) && ::chmod(pattern.constData(), 0711) == 0)
            m_path = pattern;
    }
    ~PrivateFolder()
    {
        if (m_path.isEmpty())
            return;
        // Depth first, never into another mount: a test's leftover mount point stays behind, not its contents.
        ::nftw(
            m_path.constData(),
            [](const char* path, const struct stat*, int, FTW*) {
                ::remove(path);
                return 0;
            },
            64, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString filePath(const QString& name) const { return QFile::decodeName(m_path) + QLatin1Char('/') + name; }

private:
    QByteArray m_path;
};

// Every folder the program would use in the home folder, and every temporary folder, lives in one private
// folder, so no test reads or writes the user's profile, preferences, trash or caches, or leaves files behind.
bool UsePrivateHome(const PrivateFolder& home)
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
    set("TMPDIR", "tmp");
    for (const char* variable : {"QMK_CONFIG_DIR", "QMK_DATA_DIR", "QMK_DOCUMENTS_DIR", "QMK_RUNTIME_DIR"})
        set(variable, variable);
    // The folder tree sees "/" alone, never the machine's mounts, one of which may not answer.
    QFile mounts(home.filePath(QStringLiteral("mountinfo")));
    if (!mounts.open(QIODevice::WriteOnly) || mounts.write("1 0 254:0 / / rw - ext4 /dev/root rw\n") < 0)
        return false;
    qputenv("QMK_MOUNT_TABLE", QFile::encodeName(mounts.fileName()));
    return true;
}

// Headless, on one screen the size of a small laptop's, which every window of the program must fit, or of the
// size QMK_TEST_SCREEN gives as WIDTHxHEIGHT.
bool UseSmallScreen(const PrivateFolder& home)
{
    QSize size(1366, 768);
    const QList<QByteArray> asked = qgetenv("QMK_TEST_SCREEN").split('x');
    if (asked.size() == 2 && asked[0].toInt() > 0 && asked[1].toInt() > 0)
        size = QSize(asked[0].toInt(), asked[1].toInt());
    QFile config(home.filePath(QStringLiteral("screen.json")));
    const QByteArray screen =
        QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2}]})")
            .arg(size.width())
            .arg(size.height())
            .toUtf8();
    if (!config.open(QIODevice::WriteOnly) || config.write(screen) < 0)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    return true;
}

QtMessageHandler g_qtMessageHandler = nullptr;

// The headless platform says, window after window, what it cannot do: lines that bury a failure's own.
void DropHeadlessPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        g_qtMessageHandler(type, context, message);
}

}  // namespace

// One start for every test program: headless on a small screen, in a home of its own, with texts of sizes and dates
// pinned to one locale and zone. A program that needs more registers a GoogleTest environment.
int main(int argc, char** argv)
{
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "UTC");
    const PrivateFolder home;
    if (!UsePrivateHome(home) || !UseSmallScreen(home))
        return 1;
    g_qtMessageHandler = qInstallMessageHandler(DropHeadlessPlatformNotes);
    QApplication application(argc, argv);
    KeyStateTracker::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
