/*
 * Runs WriteLauncherEntries and RemoveLauncherEntries inside a private home, set up by pointing
 * the XDG variables and PATH into a temporary folder. An open-with desktop entry and its icon are
 * always written, and file-manager entries are added only where the test makes that file manager
 * look present. The same LauncherRecord is passed to both calls, so removal undoes what
 * registration wrote: files that existed before are restored byte for byte, and folders are
 * removed only if registration created them. The host program records its arguments in "ran", so
 * running a generated script shows exactly what the host would receive.
 */
#include "file_contents.h"
#include "shellext/launcher_entries.h"
#include "shellext/menu_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

bool writeAll(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {})
{
    // Parent folders are created first. Empty permissions leave the file's defaults, and any
    // failing step makes the result false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
           && (permissions == QFileDevice::Permissions() || file.setPermissions(permissions));
}

// Every file and folder under `folder`, relative to it, sorted.
QStringList tree(const QString& folder)
{
    QStringList entries;
    // Hidden entries are included so that dot-files count too. Relative paths keep the lists
    // independent of where the temporary folder lives.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// A home of the test's own, with a PATH that holds only the file managers the test installs.
class FileManagerEntries : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // Saved in this order because TearDown restores them by index 0 to 3.
        m_saved = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_CONFIG_DIRS"), qgetenv("PATH")};
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path("xdg")));
        // PATH holds only the private bin folder, so only programs installed by installProgram are
        // found.
        qputenv("PATH", QFile::encodeName(path("bin")));
        // The host stands in as a script that records how a file manager ran it.
        const QByteArray host =
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + QFile::encodeName(path("ran")) + "'\n";
        // The folder name holds a quote, a space and a $ on purpose, so any command that does not
        // quote the path correctly fails the checks at 629.
        ASSERT_TRUE(writeAll(path("it's $host/quillmark-here"), host, kExecutable));
        // Fields are: host path, verb, menu title, help text and an icon, which TearDown frees
        // with DeleteObject.
        m_entry = {path("it's $host/quillmark-here"), QStringLiteral("verb1"), QStringLiteral("Quillmark Here"),
                   QStringLiteral("Launch Quillmark here"), LoadMenuPicture()};
    }
    void TearDown() override
    {
        DeleteObject(m_entry.icon);
        qputenv("XDG_DATA_HOME", m_saved[0]);
        qputenv("XDG_CONFIG_HOME", m_saved[1]);
        qputenv("XDG_CONFIG_DIRS", m_saved[2]);
        qputenv("PATH", m_saved[3]);
    }

    QString path(const QString& name) const { return m_home.filePath(name); }
    // An empty executable file is enough for a program to be found on PATH.
    void installProgram(const QString& name) { ASSERT_TRUE(writeAll(path("bin/") + name, "", kExecutable)); }

    // What the host received when the file manager's command ran in `folder` with `arguments`.
    QStringList runFromFileManager(const QString& program, const QStringList& arguments, const QString& folder)
    {
        // Removing the old record stops a run that never reaches the host from passing with an
        // earlier run's arguments.
        QFile::remove(path("ran"));
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(program, arguments);
        // On a timeout or a nonzero exit, returns one "failed: " line carrying stderr, so the
        // comparison shows why it failed.
        if (!process.waitForFinished(10'000) || process.exitCode() != 0)
            return {QStringLiteral("failed: ") + QString::fromLocal8Bit(process.readAllStandardError())};
        // The host prints one argument per line, so splitting on newlines rebuilds the argument
        // list.
        return QString::fromUtf8(ReadFileBytes(path("ran"))).split(u'\n', Qt::SkipEmptyParts);
    }

    // What xdg-mime, asked outside any desktop, names as each type's opener for this home.
    QStringList defaultOpeners() const
    {
        // systemEnvironment reads the current environment, so it already carries the private
        // XDG_DATA_HOME and XDG_CONFIG_HOME. The saved PATH is put back so the real xdg-mime is
        // found.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(m_saved[3]));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), path("share"));
        // Removing the desktop-session variables makes xdg-mime use its generic lookup, whichever
        // desktop the tests run under.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"})
            environment.remove(QString::fromLatin1(name));
        QStringList openers;
        for (const char* type : {"application/octet-stream", "inode/directory", "inode/mount-point", "text/plain",
                                 "image/jpeg", "all/all"}) {
            QProcess xdgMime;
            xdgMime.setProcessEnvironment(environment);
            xdgMime.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
            if (!xdgMime.waitForFinished(30'000))
                return {QStringLiteral("xdg-mime did not run (xdg-utils, which tools/setup.sh installs)")};
            // Each line reads "type=" followed by the default desktop file, or nothing when there
            // is none.
            openers << QString::fromLatin1(type) + u'='
                           + QString::fromLocal8Bit(xdgMime.readAllStandardOutput()).trimmed();
        }
        return openers;
    }

    static constexpr auto kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QTemporaryDir m_home;
    QList<QByteArray> m_saved;
    LauncherEntry m_entry;
    // Starts empty for each test and collects what registration wrote, for RemoveLauncherEntries
    // to undo.
    LauncherRecord m_record;
};

TEST_F(FileManagerEntries, WithoutFileManagersOnlyTheOpenWithEntryAndItsIcon)
{
    ASSERT_TRUE(WriteLauncherEntries(m_entry, m_record));
    EXPECT_EQ(tree(path("data")), (QStringList {"applications", "applications/quillmark-here.desktop", "icons",
                                                "icons/hicolor", "icons/hicolor/16x16", "icons/hicolor/16x16/apps",
                                                "icons/hicolor/16x16/apps/quillmark-here.xpm"}));
    EXPECT_FALSE(QFileInfo::exists(path("config")));
    const QByteArray entry = ReadFileBytes(ApplicationEntryPath());
    // Without NoDisplay or MimeType, the entry is listed as an application but claims no file
    // type.
    EXPECT_FALSE(entry.contains("NoDisplay")) << entry.constData();
    EXPECT_FALSE(entry.contains("MimeType=")) << entry.constData();

    RemoveLauncherEntries(m_record);
    // The whole data folder goes, because registration created all of it.
    EXPECT_FALSE(QFileInfo::exists(path("data")));
}

TEST_F(FileManagerEntries, RegisteringMakesItNoTypesDefaultOpener)
{
    for (const char* program : {"dolphin", "nautilus", "thunar", "nemo"})
        installProgram(QString::fromLatin1(program));
    const QStringList before = defaultOpeners();
    ASSERT_TRUE(WriteLauncherEntries(m_entry, m_record));
    ASSERT_TRUE(QFileInfo::exists(ApplicationEntryPath()));
    // Registering must leave every type's default opener exactly as it was before.
    EXPECT_EQ(defaultOpeners(), before);
    RemoveLauncherEntries(m_record);
}

TEST_F(FileManagerEntries, EachInstalledFileManagerGetsItsEntryAndLosesItWhole)
{
    installProgram(QStringLiteral("nautilus"));
    installProgram(QStringLiteral("nemo"));
    ASSERT_TRUE(QDir().mkpath(path("data/kio")));  // Dolphin has been used
    const QByteArray otherAction = "<action>\n\t<name>Open Terminal Here</name>\n\t<unique-id>1-1</unique-id>\n"
                                   "\t<command>x-terminal-emulator</command>\n</action>\n";
    const QByteArray thunarFile =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + otherAction + "</actions>\n";
    ASSERT_TRUE(writeAll(path("config/Thunar/uca.xml"), thunarFile));
    const QString work = path("work folder");
    ASSERT_TRUE(QDir().mkpath(work));

    ASSERT_TRUE(WriteLauncherEntries(m_entry, m_record));
    EXPECT_TRUE(ReadFileBytes(ServiceMenuPath()).contains("X-KDE-ServiceTypes=KonqPopupMenu/Plugin"));
    EXPECT_TRUE(QFileInfo(ServiceMenuPath()).isExecutable());

    // Nautilus runs its scripts in the shown folder with the selection, or nothing for the folder.
    ASSERT_TRUE(QFileInfo(NautilusScriptPath()).isExecutable());
    // A space and a $ in a name arrive unchanged. With no selection, the script is given the shown
    // folder, which here is the working directory.
    EXPECT_EQ(runFromFileManager(NautilusScriptPath(), {QStringLiteral("a b.txt"), QStringLiteral("$c")}, work),
              (QStringList {"--verb", "verb1", "a b.txt", "$c"}));
    EXPECT_EQ(runFromFileManager(NautilusScriptPath(), {}, work), (QStringList {"--verb", "verb1", work}));

    const QByteArray thunar = ReadFileBytes(ThunarActionsPath());
    // The existing actions survive as an unchanged prefix, and the new action goes in before the
    // closing tag.
    EXPECT_TRUE(thunar.startsWith(thunarFile.left(thunarFile.indexOf("</actions>")))) << thunar.constData();
    EXPECT_TRUE(thunar.contains("<name>Quillmark Here</name>"));
    // The path is single-quoted for the shell; its own quote is written as '\'' (close the quote,
    // an escaped quote, reopen). %F passes the selected files.
    EXPECT_TRUE(thunar.contains("<command>'" + QFile::encodeName(path("it"))
                                + "'\\''s $host/quillmark-here' "
                                  "--verb 'verb1' %F</command>"))
        << thunar.constData();
    EXPECT_TRUE(thunar.contains("<directories/>"));
    ASSERT_TRUE(WriteLauncherEntries(m_entry, m_record));  // registering again keeps one action
    EXPECT_EQ(ReadFileBytes(ThunarActionsPath()).count("quillmark-here</unique-id>"), 1);

    const QByteArray nemo = ReadFileBytes(NemoActionPath());
    EXPECT_TRUE(nemo.startsWith("[Nemo Action]\nName=Quillmark Here\n")) << nemo.constData();
    EXPECT_TRUE(nemo.contains("Selection=any\n"));

    // Removal restores the action list byte for byte and keeps the kio and Thunar folders, which
    // existed before registration.
    RemoveLauncherEntries(m_record);
    EXPECT_EQ(ReadFileBytes(ThunarActionsPath()), thunarFile);
    EXPECT_EQ(tree(path("data")), QStringList {"kio"});
    EXPECT_EQ(tree(path("config")), (QStringList {"Thunar", "Thunar/uca.xml"}));
}

TEST_F(FileManagerEntries, ThunarFileOfQuillmarkAloneGoesWithIt)
{
    // Only the config folder exists, so registration creates a fresh action list with nothing but
    // its own action.
    ASSERT_TRUE(QDir().mkpath(path("config/Thunar")));
    ASSERT_TRUE(WriteLauncherEntries(m_entry, m_record));
    EXPECT_TRUE(ReadFileBytes(ThunarActionsPath())
                    .startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>"));
    RemoveLauncherEntries(m_record);
    // That file is deleted on removal, but the folder, which existed before, stays.
    EXPECT_EQ(tree(path("config")), QStringList {"Thunar"});
}

// Thunar reads the first uca.xml it finds, the user's before the system's.
TEST_F(FileManagerEntries, ThunarKeepsTheActionsItReadAndTheUserKeepsTheirFile)
{
    const QByteArray terminal = "<action>\n\t<name>Open Terminal Here</name>\n\t<unique-id>1-1</unique-id>\n"
                                "\t<command>exo-open --launch TerminalEmulator</command>\n</action>\n";
    const QByteArray systemFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + terminal + "</actions>\n";
    const QByteArray mine = "<action>\n\t<name>Mine</name>\n\t<unique-id>2-2</unique-id>\n</action>\n";
    struct Case {
        const char* label;
        std::optional<QByteArray> userFile;  // before registering; none: no file of the user's
        QByteArray userAddsLater;  // an action the user adds in Thunar while registered
    };
    const Case cases[] = {
        {"no file of the user's", std::nullopt, {}},
        {"no file, an action added while registered", std::nullopt, mine},
        {"the user's file without actions", QByteArray("<?xml version=\"1.0\"?>\n<actions>\n</actions>\n"), {}},
        {"the user's file with the system's action", systemFile, {}},
        {"the user's file on one line", QByteArray("<actions></actions>"), {}},
    };
    // The system-wide action list lives under XDG_CONFIG_DIRS. It is never written, as checked at
    // 709.
    ASSERT_TRUE(writeAll(path("xdg/Thunar/uca.xml"), systemFile));
    installProgram(QStringLiteral("thunar"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts with no user config at all.
        QDir(path("config")).removeRecursively();
        if (c.userFile) {
            ASSERT_TRUE(writeAll(ThunarActionsPath(), *c.userFile));
        }
        // A fresh record per case, so each removal undoes only that case's registration.
        m_record = {};

        ASSERT_TRUE(WriteLauncherEntries(m_entry, m_record));
        const QByteArray registered = ReadFileBytes(ThunarActionsPath());
        EXPECT_EQ(registered.count("quillmark-here</unique-id>"), 1);
        // With no user file, registration starts from the system list, so its terminal action
        // appears. With a user file, that action appears only if the user's file already had it.
        EXPECT_EQ(registered.contains("Open Terminal Here"), !c.userFile || c.userFile->contains("Open Terminal"))
            << registered.constData();
        QByteArray edited = registered;
        if (!c.userAddsLater.isEmpty()) {
            // Simulates the user adding an action in the file manager while the entry is
            // registered.
            edited.insert(edited.indexOf("</actions>"), c.userAddsLater);
            ASSERT_TRUE(writeAll(ThunarActionsPath(), edited));
        }
        ASSERT_TRUE(WriteLauncherEntries(m_entry, m_record));  // registering again changes nothing
        EXPECT_EQ(ReadFileBytes(ThunarActionsPath()), edited);

        RemoveLauncherEntries(m_record);
        const QByteArray afterwards = ReadFileBytes(ThunarActionsPath());
        // Removal gives back the user's original file. If the user had no file but added an
        // action, the file stays, holding the system actions plus that addition and none of the
        // registered action. Otherwise the whole config folder is gone.
        if (c.userFile) {
            EXPECT_EQ(afterwards, *c.userFile);
        } else if (!c.userAddsLater.isEmpty()) {
            EXPECT_EQ(afterwards, systemFile.left(systemFile.indexOf("</actions>")) + c.userAddsLater + "</actions>\n");
        } else {
            EXPECT_FALSE(QFileInfo::exists(path("config")));
        }
    }
    EXPECT_EQ(ReadFileBytes(path("xdg/Thunar/uca.xml")), systemFile);
}

TEST_F(FileManagerEntries, AThunarFileThatIsNoActionListIsNeitherOverwrittenNorRemoved)
{
    installProgram(QStringLiteral("thunar"));
    ASSERT_TRUE(writeAll(path("config/Thunar/uca.xml"), "not xml\n"));
    // A file that is not an action list makes registration fail. Removal then leaves the file as
    // it was.
    EXPECT_FALSE(WriteLauncherEntries(m_entry, m_record));
    RemoveLauncherEntries(m_record);
    EXPECT_EQ(ReadFileBytes(path("config/Thunar/uca.xml")), "not xml\n");
}

}  // namespace
