/*
 * Drives the installed extension end to end. InstalledExtensionTest copies the module, the shell
 * host and the fake main program into one temporary folder, then runs the host as a separate
 * process with --register, --unregister or --verb plus a selection, as a file manager would. The
 * fake program writes its argv to the file named by QMK_FAKE_ARGV_FILE in the work folder, and
 * tests wait for that file and compare it. The last test runs each file manager's entry through
 * /bin/sh with awkward names and checks that every path arrives byte for byte.
 */
#include "test_environment.h"

#include "engine/text/command_line_arguments.h"
#include "file_contents.h"
#include "hostile_files.h"
#include "platform/fileops/system_error_text.h"
#include "platform/name_bytes.h"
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

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the path as bytes, so names that are not valid UTF-8 are created exactly as given.
void WriteBytes(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

// Wraps text in single quotes for sh; each quote inside becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
QByteArray ShellQuoted(QByteArray text)
{
    return '\'' + text.replace('\'', "'\\''") + '\'';
}

// Only the first item decides the kind: a file gives "*", a folder "Directory" and the root
// "Drive".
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
    // The fake program is copied beside the module under the name the main program has there, and
    // the host under quillmark-here. The record file is only named here; the fake program creates
    // it when started.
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
    int run(const QStringList& arguments, QString* errors = nullptr, const QString& folder = QString(),
            const QString& program = QString())
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QMK_FAKE_ARGV_FILE"), m_record);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(program.isEmpty() ? host() : program, arguments);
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

    // The command expected in the launcher entries: the quoted host, --verb "verb1", and %F for
    // the selection.
    const QString exec = QStringLiteral("Exec=\"%1\" --verb \"verb1\" %F\n").arg(host());
    const QString application = ReadFileText(ApplicationEntryPath());
    EXPECT_TRUE(ApplicationEntryPath().startsWith(TestHome() + QStringLiteral("/data/applications/")));
    EXPECT_TRUE(application.contains(QStringLiteral("Name=Quillmark Here\n"))) << application.toStdString();
    EXPECT_TRUE(application.contains(exec)) << application.toStdString();
    EXPECT_TRUE(ReadFileText(ServiceMenuPath()).contains(exec));
    // The service menu file must be executable as well as carry the command.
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
    // Unregistering removes the applications folder it created but keeps data/kio, which existed
    // before.
    EXPECT_FALSE(QFileInfo::exists(TestHome() + QStringLiteral("/data/applications")));
    EXPECT_TRUE(QFileInfo::exists(TestHome() + QStringLiteral("/data/kio")));
    EXPECT_FALSE(QFileInfo::exists(ShellRegistry::userFolder())) << "the registry's hives and folder were left";
    QString errors;
    // With nothing registered, the verb fails with exit code 1.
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
    // The program beside the module receives one argument: "/here:" followed by the file and the
    // folder, joined by a bar.
    EXPECT_EQ(RecordedArguments(m_record), (QStringList {program(), QStringLiteral("/here:") + file + u'|' + folder}));

    // Started from the desktop's menu, with no selection: the folder it runs in.
    ASSERT_TRUE(QFile::remove(m_record));
    // With no selection, the folder the host runs in is used.
    ASSERT_EQ(run({QStringLiteral("--verb"), QStringLiteral("verb1")}, nullptr, folder), 0);
    ASSERT_TRUE(WaitForFile(m_record));
    EXPECT_EQ(RecordedArguments(m_record), (QStringList {program(), QStringLiteral("/here:") + folder}));

    QString errors;
    EXPECT_EQ(run({QStringLiteral("--verb"), QStringLiteral("verb2"), file}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("no menu item has the verb verb2"))) << errors.toStdString();

    // With the program removed, the start error is printed with its number and the program's path.
    ASSERT_TRUE(QFile::remove(program()));
    EXPECT_EQ(run({QStringLiteral("--verb"), QStringLiteral("verb1"), folder}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("QMKMenuHandler: Error 2 while starting ") + program()))
        << errors.toStdString();
    // Unregistered so that later tests start from an empty registry.
    run({QStringLiteral("--unregister")});
}

// A file the extension cannot write or read is printed with its path and the reason, and the
// command ends with a failure, registering and unregistering alike.
TEST_F(InstalledExtensionTest, AFileItCannotWriteOrReadIsPrintedAndFailsTheCommand)
{
    const QString blocker = m_work.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // A data home below a regular file makes saving fail with ENOTDIR.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/data")));
    QString errors;
    EXPECT_EQ(run({QStringLiteral("--register")}, &errors), 1);
    // Restored before the checks, so a failed check does not leave the variable changed.
    qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_TRUE(errors.contains(QStringLiteral("File ") + blocker + QStringLiteral("/data/"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral(" could not be saved. ") + systemErrorText(ENOTDIR)))
        << errors.toStdString();

    ASSERT_TRUE(QDir().mkpath(TestHome() + QStringLiteral("/config/Thunar")));
    ASSERT_EQ(run({QStringLiteral("--register")}), 0);
    ASSERT_TRUE(QFile::remove(ThunarActionsPath()));
    // A FIFO in place of the actions file must make unregistering fail with a message rather than
    // wait on it.
    ASSERT_TRUE(PlantHostileFile(HostileFile::Fifo, ThunarActionsPath()));
    EXPECT_EQ(run({QStringLiteral("--unregister")}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("File ") + ThunarActionsPath()
                                + QStringLiteral(" could not be opened. It is not a regular file.")))
        << errors.toStdString();
    ASSERT_TRUE(QFile::remove(ThunarActionsPath()));
    // Once the FIFO is gone, unregistering succeeds and removes the launcher entry left from the
    // earlier registration.
    EXPECT_EQ(run({QStringLiteral("--unregister")}), 0);
    EXPECT_FALSE(QFileInfo::exists(ApplicationEntryPath()));
    QDir(TestHome() + QStringLiteral("/config/Thunar")).removeRecursively();
}

// Each file manager's entry hands a selection of names that a shell, a list or a text encoding could
// break to the host, and the program receives every path byte for byte.
TEST_F(InstalledExtensionTest, EveryFileManagerEntryCarriesAnyPathWhole)
{
    // These folders make each file manager look used, so registration writes an entry for each.
    for (const char* folder : {"/data/kio", "/data/nautilus", "/data/nemo", "/config/Thunar"})
        ASSERT_TRUE(QDir().mkpath(TestHome() + QString::fromUtf8(folder)));
    ASSERT_EQ(run({QStringLiteral("--register")}), 0);
    const QByteArray work = NameBytes(m_work.path()) + '/';
    // Names with quotes, the bar used as separator, shell characters, a percent escape, a newline,
    // a byte that is not UTF-8 and a leading dash.
    const QList<QByteArray> names = {"my \"best\" photos", "pipe|name.jpg", "dq\"double.jpg", "it's $HOME \\ `x` %7C",
                                     "new\nline",          "caf\xe9.jpg",   "-dash"};
    QByteArray quotedPaths;
    QByteArray quotedNames;
    for (const QByteArray& name : names) {
        // The first name is made as a folder, the rest as files holding "x".
        if (name.startsWith("my"))
            ASSERT_EQ(::mkdir((work + name).constData(), 0755), 0);
        else
            WriteBytes(work + name, "x");
        quotedPaths += ' ' + ShellQuoted(work + name);
        quotedNames += ' ' + ShellQuoted(name);
    }
    // How each one runs its entry: the Exec keys and the actions are read as a shell reads them, %F
    // becoming the quoted paths; Nautilus runs its script in the folder with the selected names.
    const auto command = [&](const QString& file, const QByteArray& key) {
        QByteArray text = ReadFileBytes(file);
        text = text.mid(text.indexOf(key) + key.size());
        text = text.left(text.indexOf(key.startsWith('<') ? "</" : "\n"));
        text.replace("&apos;", "'").replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">");
        return text.replace("&amp;", "&").replace("%F", quotedPaths);
    };
    const QList<QByteArray> commands = {
        command(ApplicationEntryPath(), "Exec="),
        command(ServiceMenuPath(), "Exec="),
        command(NemoActionPath(), "Exec="),
        command(ThunarActionsPath(), "<command>"),
        "cd " + ShellQuoted(work) + " && " + ShellQuoted(NameBytes(NautilusScriptPath())) + quotedNames,
    };
    for (const QByteArray& line : commands) {
        QFile::remove(m_record);
        WriteBytes(work + "run.sh", line + '\n');
        // Runs /bin/sh with the script rather than the host.
        ASSERT_EQ(run({m_work.filePath(QStringLiteral("run.sh"))}, nullptr, {}, QStringLiteral("/bin/sh")), 0)
            << line.constData();
        ASSERT_TRUE(WaitForFile(m_record));
        const QStringList recorded = RecordedArguments(m_record);
        ASSERT_EQ(recorded.size(), 2) << line.constData();
        // The argument is split back into paths, and each must equal the path that was made,
        // compared as bytes.
        const QStringList paths = SplitHerePaths(ParseHereArgument(recorded[1]));
        ASSERT_EQ(paths.size(), names.size()) << line.constData();
        for (qsizetype index = 0; index < names.size(); ++index)
            EXPECT_EQ(NameBytes(paths[index]), work + names[index]) << line.constData();
    }
    ::unlink((work + "caf\xe9.jpg").constData());
    run({QStringLiteral("--unregister")});
}

}  // namespace
