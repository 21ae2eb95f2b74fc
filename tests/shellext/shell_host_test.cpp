#include "test_environment.h"

#include "file_contents.h"
#include "shellext/class_ids.h"
#include "shellext/host/shell_host.h"
#include "shellext/launcher_entries.h"
#include "shellext/registry_keys.h"
#include "shellext/shell_registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(ShellHost, SelectionKindFollowsTheFirstItem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(ShellHost::SelectionKind({file, dir.path()}), QStringLiteral("*"));
    EXPECT_EQ(ShellHost::SelectionKind({dir.path(), file}), QStringLiteral("Directory"));
    EXPECT_EQ(ShellHost::SelectionKind({QStringLiteral("/")}), QStringLiteral("Drive"));
}

// The module, the host and a stand-in main program installed together in a folder of their
// own, driven as a file manager drives them.
class InstalledExtensionTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_install.isValid() && m_work.isValid());
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(QMK_SHELLEXT_MODULE), m_install.filePath(QStringLiteral("libqmk_shellext.so"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QMK_SHELL_HOST), host()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QMK_FAKE_PROGRAM), program()));
        m_record = m_work.filePath(QStringLiteral("argv"));
    }

    QString host() const { return m_install.filePath(QStringLiteral("quillmark-here")); }
    QString program() const { return m_install.filePath(QStringLiteral("quillmark")); }

    // Exit code; the error stream in `errors`.
    int run(const QStringList& arguments, QString* errors = nullptr, const QString& folder = QString())
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QMK_FAKE_ARGV_FILE"), m_record);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(host(), arguments);
        if (!process.waitForFinished(60'000))
            return -1;
        if (errors)
            *errors = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_install;
    QTemporaryDir m_work;
    QString m_record;
};

TEST_F(InstalledExtensionTest, RegistrationWritesKeysAndLauncherEntriesThatRunTheHost)
{
    ASSERT_TRUE(QDir().mkpath(TestHome() + QStringLiteral("/data/kio")));  // Dolphin has been used
    ASSERT_EQ(run({QStringLiteral("--register")}), 0);
    const QString classText = QString::fromUtf16(kContextMenuHandlerClassText);
    EXPECT_EQ(ShellRegistry(ShellRegistry::userFolder())
                  .value(RegistryHive::ClassesRoot, InprocServerKey(classText), QString()),
              m_install.filePath(QStringLiteral("libqmk_shellext.so")));

    const QString exec = QStringLiteral("Exec=\"%1\" --verb \"verb1\" %F\n").arg(host());
    const QString application = ReadFileText(ApplicationEntryPath());
    EXPECT_TRUE(ApplicationEntryPath().startsWith(TestHome() + QStringLiteral("/data/applications/")));
    EXPECT_TRUE(application.contains(QStringLiteral("Name=Quillmark Here\n"))) << application.toStdString();
    EXPECT_TRUE(application.contains(exec)) << application.toStdString();
    EXPECT_TRUE(ReadFileText(ServiceMenuPath()).contains(exec));
    EXPECT_TRUE(QFileInfo(ServiceMenuPath()).isExecutable());
    EXPECT_TRUE(application.contains(QStringLiteral("Icon=") + LauncherIconPath() + u'\n'));
    const QImage icon(LauncherIconPath());
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the menu grey is the icon's transparent background";
    EXPECT_EQ(icon.pixelColor(5, 1), QColor(0, 0, 0x83));

    ASSERT_EQ(run({QStringLiteral("--unregister")}), 0);
    EXPECT_FALSE(ShellRegistry(ShellRegistry::userFolder()).hasKey(RegistryHive::ClassesRoot, ClassKey(classText)));
    EXPECT_FALSE(QFileInfo::exists(ApplicationEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(ServiceMenuPath()));
    EXPECT_FALSE(QFileInfo::exists(LauncherIconPath()));
    EXPECT_FALSE(QFileInfo::exists(TestHome() + QStringLiteral("/data/applications")));
    EXPECT_TRUE(QFileInfo::exists(TestHome() + QStringLiteral("/data/kio")));
    EXPECT_FALSE(QFileInfo::exists(ShellRegistry::userFolder())) << "the registry's hives and folder were left";
    QString errors;
    EXPECT_EQ(run({QStringLiteral("--verb"), QStringLiteral("verb1"), m_work.path()}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("No context-menu handler is registered"))) << errors.toStdString();
}

TEST_F(InstalledExtensionTest, HostStartsTheProgramBesideTheModuleWithTheSelection)
{
    ASSERT_EQ(run({QStringLiteral("--register")}), 0);
    const QString file = m_work.filePath(QStringLiteral("one two.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString folder = m_work.filePath(QStringLiteral("sub"));
    QDir().mkpath(folder);

    ASSERT_EQ(run({QStringLiteral("--verb"), QStringLiteral("verb1"), file, folder}), 0);
    ASSERT_TRUE(WaitForFile(m_record));
    EXPECT_EQ(RecordedArguments(m_record), (QStringList {program(), QStringLiteral("/here:") + file + u'|' + folder}));

    // Started from the desktop's menu, with no selection: the folder it runs in.
    ASSERT_TRUE(QFile::remove(m_record));
    ASSERT_EQ(run({QStringLiteral("--verb"), QStringLiteral("verb1")}, nullptr, folder), 0);
    ASSERT_TRUE(WaitForFile(m_record));
    EXPECT_EQ(RecordedArguments(m_record), (QStringList {program(), QStringLiteral("/here:") + folder}));

    QString errors;
    EXPECT_EQ(run({QStringLiteral("--verb"), QStringLiteral("verb2"), file}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("no menu item has the verb verb2"))) << errors.toStdString();

    ASSERT_TRUE(QFile::remove(program()));
    EXPECT_EQ(run({QStringLiteral("--verb"), QStringLiteral("verb1"), folder}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("QMKMenuHandler: Error 2 while starting ") + program()))
        << errors.toStdString();
    run({QStringLiteral("--unregister")});
}

}  // namespace
