// Registration against real temporary homes: every file it writes goes through the safe save, a
// file it cannot write or read is told with its path, and unregistering leaves the home as it was.

#include "file_contents.h"
#include "hostile_files.h"
#include "message_box_recorder.h"
#include "shellext/launcher_entries.h"
#include "shellext/server_exports.h"
#include "shellext/shell_registry.h"
#include "tests/platform/fileops/fileops_fixture.h"

#include "platform/fileops/system_error_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// XML declaration and opening actions tag shared by every actions file built here; ThunarRewrite
// also starts its output with these bytes.
const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n";

// The system's actions as distributions ship them: translated names, no empty elements.
const QByteArray kSystemActions = kXmlHead
                                  + "<action>\n\t<icon>utilities-terminal</icon>\n"
                                    "\t<name>Open Terminal Here</name>\n"
                                    "\t<name xml:lang=\"de\">Terminal hier öffnen</name>\n"
                                    "\t<unique-id>1478773283259981-1</unique-id>\n"
                                    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
                                    "\t<description>Example for a custom action</description>\n"
                                    "\t<patterns>*</patterns>\n\t<startup-notify/>\n\t<directories/>\n</action>\n"
                                    "<action>\n\t<name>Search &amp; find</name>\n"
                                    "\t<command>catfish --path=%f</command>\n\t<patterns>*</patterns>\n"
                                    "\t<directories/>\n</action>\n</actions>\n";

// Undoes the five predefined XML entities, and &amp; goes last so that "&amp;lt;" becomes "&lt;"
// rather than "<".
QString XmlUnescaped(QString text)
{
    for (const auto& [entity, plain] :
         {std::pair {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        text.replace(QLatin1String(entity), QLatin1String(plain));
    return text;
}

// toHtmlEscaped covers &, <, > and the double quote; the apostrophe is added here, so XmlText and
// XmlUnescaped round-trip all five characters.
QString XmlText(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    return escaped.replace(u'\'', QStringLiteral("&apos;"));
}

// The file as Thunar writes it back when it starts: every action with its elements in Thunar's
// order, empty ones written out, the names of other languages dropped, an id for each action.
QByteArray ThunarRewrite(const QByteArray& file)
{
    // The lazy .*? keeps each match to a single action, and DotMatchesEverything lets it span the
    // lines inside it.
    static const QRegularExpression action(QStringLiteral("<action>(.*?)</action>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // Captures the element name, its attributes, and either a self-closing "/>" or the text up to
    // the closing tag of the same name through the \1 backreference.
    static const QRegularExpression element(QStringLiteral("<([a-z-]+)( [^>]*)?(/>|>(.*?)</\\1>)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QStringList texts = {"icon", "name", "submenu", "unique-id", "command", "description", "range", "patterns"};
    const QStringList flags = {"startup-notify", "directories", "audio-files", "image-files",
                               "other-files",    "text-files",  "video-files"};
    QByteArray rewritten = kXmlHead;
    int generated = 0;
    for (auto it = action.globalMatch(QString::fromUtf8(file)); it.hasNext();) {
        QMap<QString, QString> values;
        for (auto e = element.globalMatch(it.next().captured(1)); e.hasNext();) {
            const QRegularExpressionMatch m = e.next();
            // Elements carrying xml:lang are dropped, so only the untranslated name is kept; a
            // later element of the same name overwrites an earlier one in values.
            if (!m.captured(2).contains(QStringLiteral("xml:lang")))
                values.insert(m.captured(1), XmlUnescaped(m.captured(4)));
        }
        // An action without an id gets a generated one, numbered from 1 in file order among
        // id-less actions; the second action lacking an id gets suffix 2.
        if (!values.contains(QStringLiteral("unique-id")))
            values.insert(QStringLiteral("unique-id"), QStringLiteral("1700000000000000-%1").arg(++generated));
        QString out = QStringLiteral("<action>\n");
        // Every text element is written in the fixed order of texts, including absent ones as an
        // empty pair such as <range></range>.
        for (const QString& name : texts)
            out += QStringLiteral("\t<%1>%2</%1>\n").arg(name, XmlText(values.value(name)));
        // Flags appear only when the action had them, and always after the text elements.
        for (const QString& name : flags)
            if (values.contains(name))
                out += QStringLiteral("\t<%1/>\n").arg(name);
        rewritten += (out + QStringLiteral("</action>\n")).toUtf8();
    }
    return rewritten + "</actions>\n";
}

// Each test has a home of its own with Thunar installed and the system's actions, and the files
// under it by path: "d" for a folder, else the bytes and the mode.
class RegistrationFiles : public testing::Test {
protected:
    // Points the personal config and data homes, the system config folders and PATH into the
    // temporary folder, then installs the system actions under xdg and an empty but executable
    // thunar in bin.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const char* const variables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "PATH"};
        const QString values[] = {home() + QStringLiteral("/.config"), home() + QStringLiteral("/.local/share"),
                                  path("xdg"), path("bin")};
        for (std::size_t i = 0; i < std::size(variables); ++i) {
            // Each old value is saved before it is replaced so that TearDown can put it back.
            m_saved.append({variables[i], qgetenv(variables[i])});
            qputenv(variables[i], QFile::encodeName(values[i]));
        }
        ASSERT_TRUE(QDir().mkpath(home()));
        write(path("xdg/Thunar/uca.xml"), kSystemActions);
        write(path("bin/thunar"), "", 0755);
        ShownMessages().clear();
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString home() const { return path(QStringLiteral("home")); }
    QString victim() const { return path(QStringLiteral("victim")); }

    // Creates the parent folders, replaces the contents and sets the mode with chmod, so the umask
    // cannot change it. A failed ASSERT here returns only from this helper and marks the calling
    // test failed.
    static void write(const QString& file, const QByteArray& bytes, mode_t mode = 0644)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size());
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
    }

    // Snapshot of every entry below home, hidden ones included, keyed by path relative to home.
    // Real folders map to "d"; anything else, links included, maps to its permission bits in hex,
    // a space and its bytes, so a change of mode or contents shows as a difference.
    QMap<QString, QByteArray> homeTree() const
    {
        QMap<QString, QByteArray> tree;
        QDirIterator it(home(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QFileInfo info(file);
            tree.insert(QDir(home()).relativeFilePath(file),
                        info.isDir() && !info.isSymLink()
                            ? QByteArray("d")
                            : QByteArray::number(uint(info.permissions()), 16) + ' ' + ReadFileBytes(file));
        }
        return tree;
    }

    QTemporaryDir m_dir;
    // Name and previous value of each environment variable that SetUp replaced.
    QList<std::pair<const char*, QByteArray>> m_saved;
};

// Path of the named hive file inside the registry's user folder.
QString HivePath(const char* hive)
{
    return ShellRegistry::userFolder() + u'/' + QLatin1String(hive);
}

TEST_F(RegistrationFiles, UnregisteringLeavesExactlyWhatWasThereBefore)
{
    struct Case {
        const char* label;
        QMap<QString, QByteArray> before;  // files of the home, by path below it
        bool thunarRewrites;  // Thunar starts while registered and writes its actions file back
    };
    const QByteArray usersActions =
        ThunarRewrite(kXmlHead
                      + "<action>\n\t<name>Mine</name>\n\t<unique-id>2-2</unique-id>\n"
                        "\t<command>mine %f</command>\n\t<patterns>*</patterns>\n</action>\n</actions>\n");
    // A lived-in home: the user's own actions file, already in the rewritten format, plus other
    // launcher entries, scripts and settings that registration must leave as they are.
    const QMap<QString, QByteArray> lived = {
        {".config/Thunar/uca.xml", usersActions},
        {".local/share/applications/other.desktop", "[Desktop Entry]\nName=Other\n"},
        {".local/share/nautilus/scripts/mine", "#!/bin/sh\n"},
        {".config/Korvath Software/Quillmark.conf", "[Settings]\nfont_z=2\n"},
        {".config/Korvath Software/Registry/HKEY_CLASSES_ROOT.conf", "[txtfile]\n%25=Text\n"},
    };
    const Case cases[] = {
        {"an empty home", {}, false},
        {"an empty home, Thunar rewrites the file registration made", {}, true},
        {"a home in use", lived, false},
        {"a home in use, Thunar rewrites the user's file", lived, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a home rebuilt from scratch, so files left by the previous case
        // cannot leak into the snapshot.
        QDir(home()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home()));
        for (auto it = c.before.cbegin(); it != c.before.cend(); ++it)
            write(home() + u'/' + it.key(), it.value());
        const QMap<QString, QByteArray> before = homeTree();

        ASSERT_EQ(DllRegisterServer(), S_OK);
        const QByteArray registered = ReadFileBytes(ThunarActionsPath());
        ASSERT_TRUE(registered.contains("Quillmark Here")) << registered.constData();
        // The system's terminal action is expected in the personal file only when the home had no
        // actions file of its own, meaning registration copied the system actions in.
        EXPECT_EQ(registered.contains("Open Terminal Here"), !c.before.contains(".config/Thunar/uca.xml"));
        if (c.thunarRewrites) {
            const QByteArray rewritten = ThunarRewrite(registered);
            // The rewrite must really change the bytes, or the case would not show that
            // unregistering copes with the file manager's reformatting.
            ASSERT_NE(rewritten, registered);
            write(ThunarActionsPath(), rewritten);
        }
        EXPECT_EQ(DllUnregisterServer(), S_OK);
        // The whole tree, modes and contents included, must equal the snapshot taken before
        // registering.
        EXPECT_EQ(homeTree(), before);
        EXPECT_EQ(ShownMessages(), QStringList());
    }
    // Across all four cases, the system actions file under xdg is never changed.
    EXPECT_EQ(ReadFileBytes(path("xdg/Thunar/uca.xml")), kSystemActions);
}

// The personal file registration made is the user's once they changed an action in it.
TEST_F(RegistrationFiles, AnActionTheUserChangedKeepsThePersonalThunarFile)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    QByteArray edited = ThunarRewrite(ReadFileBytes(ThunarActionsPath()));
    // Changing one command makes the file differ from anything registration wrote, beyond what the
    // rewrite alone explains.
    edited.replace("catfish --path=%f", "catfish --hidden --path=%f");
    write(ThunarActionsPath(), edited);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    const QByteArray left = ReadFileBytes(ThunarActionsPath());
    EXPECT_TRUE(left.contains("catfish --hidden") && left.contains("Open Terminal Here")) << left.constData();
    // The registered action is expected gone; its command is found by the string quillmark-here.
    EXPECT_FALSE(left.contains("quillmark-here")) << left.constData();
}

// A link planted where registration writes: the link is replaced, what it points to stays.
// Another user's link at any file it writes: nothing is written through it, and registration says which.
TEST_F(RegistrationFiles, AnotherUsersLinkAtAnyFileItWritesLeavesTheLinksTargetUntouched)
{
    // lchown to an owner other than the running user needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's link needs root to be made";
    write(path("bin/dolphin"), "", 0755);
    write(path("bin/nautilus"), "", 0755);
    write(path("bin/nemo"), "", 0755);
    const QByteArray original = kXmlHead + "</actions>\n";
    // Each file registration can write, tried in turn against a fresh home.
    for (const QString& file :
         {ApplicationEntryPath(), ServiceMenuPath(), NautilusScriptPath(), ThunarActionsPath(), NemoActionPath(),
          LauncherIconPath(), HivePath("HKEY_CLASSES_ROOT.conf"), HivePath("HKEY_LOCAL_MACHINE.conf")}) {
        SCOPED_TRACE(file.toStdString());
        QDir(home()).removeRecursively();
        // The link's target lies outside home with mode 0600, so any write or chmod through the
        // link would show there.
        write(victim(), original, 0600);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(QFile::link(victim(), file));
        // lchown changes the owner of the link itself and leaves the target's owner as it was.
        ASSERT_EQ(::lchown(QFile::encodeName(file).constData(), 65534, 65534), 0);

        DllRegisterServer();
        EXPECT_TRUE(QFileInfo(file).isSymLink());
        EXPECT_EQ(ReadFileBytes(victim()), original);
        DllUnregisterServer();
        EXPECT_EQ(ReadFileBytes(victim()), original);
        // Beyond its bytes, the target's mode bits must still be exactly 0600.
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(victim()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("belongs to another user")))
            << ShownMessages().join(u'\n').toStdString();
    }
}

// Runs the hostile-file test once for each entry of kHostileFiles.
class HostileRegistrationFile : public RegistrationFiles, public testing::WithParamInterface<HostileFileCase> { };

// Each file registration reads: the user's actions file and both hives stop it with the file's
// name told; the system's actions file is passed over. Nothing waits on a FIFO.
TEST_P(HostileRegistrationFile, IsRefusedAtOnceWithItsName)
{
    struct Case {
        QString file;
        bool stopsRegistration;
    };
    // The user's actions file and the classes-root hive are expected to stop registration; the
    // approval hive and the system actions file are not.
    const Case cases[] = {
        {ThunarActionsPath(), true},
        {HivePath("HKEY_CLASSES_ROOT.conf"), true},
        {HivePath("HKEY_LOCAL_MACHINE.conf"), false},  // the approval is passed over
        {path("xdg/Thunar/uca.xml"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QDir(home()).removeRecursively();
        // Any earlier file at the path is removed first so that the hostile file can be planted in
        // its place.
        QFile::remove(c.file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.file).absolutePath()));
        ASSERT_TRUE(PlantHostileFile(GetParam().kind, c.file));
        ShownMessages().clear();

        EXPECT_EQ(DllRegisterServer(), c.stopsRegistration ? SELFREG_E_CLASS : S_OK);
        // A message is expected only for paths under home; the system file under xdg is expected
        // to be skipped without one.
        const QStringList told =
            c.file.startsWith(home())
                ? QStringList {QStringLiteral("Quillmark: File ") + c.file + QStringLiteral(" could not be ")}
                : QStringList();
        ASSERT_EQ(ShownMessages().size(), told.size()) << ShownMessages().join(u'\n').toStdString();
        if (!told.isEmpty()) {
            EXPECT_TRUE(ShownMessages().first().startsWith(told.first())) << ShownMessages().first().toStdString();
            // Every message expected here ends with the reason that the path is not a regular
            // file.
            EXPECT_TRUE(ShownMessages().first().endsWith(QStringLiteral("It is not a regular file.")));
        }
        EXPECT_EQ(DllUnregisterServer(), S_OK);
        // The hostile file is removed after each case, and the system actions file is restored so
        // that later cases and tests find it.
        QFile::remove(c.file);
        if (c.file == path("xdg/Thunar/uca.xml"))
            write(c.file, kSystemActions);
    }
}

// Each instance is named after the name field of its case.
INSTANTIATE_TEST_SUITE_P(Files, HostileRegistrationFile, testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder it may not write in is told with the file and the reason, once; the rest goes on.
TEST_F(RegistrationFiles, AReadOnlyFolderIsToldNotPassedOverInSilence)
{
    const QString applications = QFileInfo(ApplicationEntryPath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(applications));
    // Walks from applications up through each parent while the path is still at least as long as
    // the temporary root, so the root and every folder below it on that path change owner.
    for (QString folder = applications; folder.size() >= m_dir.path().size(); folder = QFileInfo(folder).path())
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    // With applications read-only to its new owner, creating the launcher entry inside it is
    // expected to fail with EACCES.
    ASSERT_EQ(::chmod(QFile::encodeName(applications).constData(), 0555), 0);
    // Without the superuser's rights, which would ignore the folder's mode.
    const int outcome = runUnprivileged([&] {
        ShownMessages().clear();
        if (DllRegisterServer() != SELFREG_E_CLASS)
            return 1;
        const QString told = QStringLiteral("Quillmark: File ") + ApplicationEntryPath()
                             + QStringLiteral(" could not be saved. ") + systemErrorText(EACCES);
        if (ShownMessages() != QStringList {told})
            return 2;
        // Unregistering must still succeed and must not remove the folder it could not write in.
        return DllUnregisterServer() == S_OK && QFileInfo::exists(applications) ? 0 : 3;
    });
    EXPECT_EQ(outcome, 0);
}

}  // namespace
