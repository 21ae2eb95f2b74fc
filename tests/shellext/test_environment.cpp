/*
 * Gives every shell-extension test process a temporary home through a GoogleTest global
 * environment, and adds two helpers for programs the tests start: one polls until a file appears,
 * and one reads back the NUL-separated arguments written to a file. SetUp points HOME and the XDG
 * variables at that folder before the first test runs. TestHome reads the same object that SetUp
 * uses.
 */
#include "test_environment.h"
#include "platform/name_bytes.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {

class HomeEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        const QByteArray home = QFile::encodeName(m_dir.path());
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/config");
        qputenv("XDG_DATA_HOME", home + "/data");
        qputenv("XDG_CONFIG_DIRS", home + "/xdg");
        qputenv("XDG_RUNTIME_DIR", home + "/runtime");
        // The two QMK folder variables are removed, so only the XDG variables set above decide
        // where the program looks.
        qunsetenv("QMK_CONFIG_DIR");
        qunsetenv("QMK_DATA_DIR");
    }

    QTemporaryDir m_dir;
};

// The environment is registered during static initialisation and GoogleTest owns it from then on.
// The temporary folder is made when the object is constructed, so TestHome has a path even before
// SetUp runs.
HomeEnvironment* g_home = static_cast<HomeEnvironment*>(testing::AddGlobalTestEnvironment(new HomeEnvironment));

}  // namespace

QString TestHome()
{
    return g_home->m_dir.path();
}

bool WaitForFile(const QString& path)
{
    QDeadlineTimer deadline(60'000);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        // The check runs every 10 ms until the 60-second deadline passes.
        QThread::msleep(10);
    }
    return true;
}

QStringList RecordedArguments(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments << NameText(argument);
    // Splitting "a\0b\0" gives "a", "b" and an empty piece after the final NUL, and that last
    // piece is dropped here. An empty file gives one empty piece, so the result is an empty list.
    arguments.removeLast();
    return arguments;
}
