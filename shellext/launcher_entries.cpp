#include "shellext/launcher_entries.h"

#include "shellext/desktop_entry_text.h"
#include "shellext/menu_picture.h"
#include "shellext/thunar_actions.h"
#include "shellext/write_failure_report.h"

#include "platform/app_paths.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/fileops/system_error_text.h"
#include "platform/name_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kEntryFileName[] = u"quillmark-here.desktop";
constexpr char16_t kHostProgramName[] = u"quillmark-here";

constexpr mode_t kReadable = 0644;
// Service menus and scripts in the user's folders are used only when they are executable.
constexpr mode_t kExecutable = 0755;
// Far more than any actions file holds.
constexpr qint64 kMaxActionsSize = 16 * 1024 * 1024;

// A file manager is there when its program is installed or it has made its folder for the user.
bool isPresent(const QString& program, const QStringList& folders)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return true;
    return std::any_of(folders.begin(), folders.end(), [](const QString& folder) { return QFileInfo(folder).isDir(); });
}

// Quoted for a POSIX shell, which the Nautilus script is and whose quoting Thunar and Nemo read.
QString shellQuoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString hostCommand(const LauncherEntry& entry, const QString& selection)
{
    return shellQuoted(entry.hostPath) + QStringLiteral(" --verb ") + shellQuoted(entry.verb) + u' ' + selection;
}

// The keys the application entry and the service menu share.
QString commonKeys(const LauncherEntry& entry)
{
    QString keys = QStringLiteral("Name=%1\nComment=%2\nExec=%3 --verb %4 %F\n")
                       .arg(DesktopEntryString(entry.name), DesktopEntryString(entry.comment),
                            DesktopExecArgument(entry.hostPath), DesktopExecArgument(entry.verb));
    if (entry.icon)
        keys += QStringLiteral("Icon=%1\n").arg(DesktopEntryString(LauncherIconPath()));
    return keys;
}

QString applicationEntry(const LauncherEntry& entry)
{
    // Visible, so that "Open with" offers it among all applications. It names no type: xdg-mime and GIO make
    // an entry of the user's that names a type its default opener, when the user chose none.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Categories=Utility;\n"
                          "Terminal=false\n")
           + commonKeys(entry);
}

QString serviceMenu(const LauncherEntry& entry)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "MimeType=all/all;\n"
                          "Actions=quillmarkHere;\n"
                          "X-KDE-Priority=TopLevel\n"
                          "\n"
                          "[Desktop Action quillmarkHere]\n")
           + commonKeys(entry);
}

// Nautilus runs it in the shown folder with the selected items as arguments, none for the folder itself.
QString nautilusScript(const LauncherEntry& entry)
{
    return QStringLiteral("#!/bin/sh\n[ $# -gt 0 ] || set -- \"$PWD\"\nexec ")
           + hostCommand(entry, QStringLiteral("\"$@\"")) + u'\n';
}

QString nemoAction(const LauncherEntry& entry)
{
    QString action = QStringLiteral("[Nemo Action]\nName=%1\nComment=%2\nExec=%3\nSelection=any\nExtensions=any;\n")
                         .arg(entry.name, entry.comment, hostCommand(entry, QStringLiteral("%F")));
    if (entry.icon)
        action += QStringLiteral("Icon-Name=%1\n").arg(LauncherIconPath());
    return action;
}

// Noted before they are made, so that a partial failure leaves nothing unaccounted for.
bool makeFolder(const QString& folder, QStringList& createdFolders)
{
    NoteMissingFolders(folder, createdFolders);
    if (CreatePrivateFolders(folder))
        return true;
    WriteFailureReport::NotSaved(folder, systemErrorText(errno));
    return false;
}

// A file of the user's keeps its mode; an entry of ours gets the one it needs.
bool writeFile(const QString& path, const QByteArray& bytes, std::optional<mode_t> exactMode,
               QStringList& createdFolders)
{
    if (!makeFolder(QFileInfo(path).absolutePath(), createdFolders))
        return false;
    const PlatformStatus saved =
        exactMode ? SaveFileWholeWithMode(path, bytes, *exactMode) : SaveFileWhole(path, bytes, kReadable);
    if (!saved.ok())
        WriteFailureReport::NotSaved(path, saved.text);
    return saved.ok();
}

// Missing is no failure; anything else that keeps the file from being read is told.
std::optional<QByteArray> readFile(const QString& path, bool tellFailure)
{
    FileReadResult read = ReadRegularFile(path, kMaxActionsSize);
    if (read.ok())
        return std::move(read.bytes);
    if (tellFailure && read.status != FileReadResult::Status::Missing)
        WriteFailureReport::NotOpened(path, read.error);
    return std::nullopt;
}

void removeFile(const QString& path)
{
    if (::unlink(NameBytes(path).constData()) != 0 && errno != ENOENT)
        WriteFailureReport::NotSaved(path, systemErrorText(errno));
}

// The actions Thunar shows while the user has no file of their own: the first system file.
QByteArray systemThunarActions()
{
    QStringList systemFolders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    systemFolders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    for (const QString& folder : systemFolders) {
        if (std::optional<QByteArray> actions = readFile(folder + QStringLiteral("/Thunar/uca.xml"), false))
            return std::move(*actions);
    }
    return QByteArray();
}

bool writeThunarAction(const LauncherEntry& entry, LauncherRecord& record)
{
    const QByteArray action = ThunarAction(entry.name, entry.comment, hostCommand(entry, QStringLiteral("%F")),
                                           entry.icon ? LauncherIconPath() : QString());
    const QString path = ThunarActionsPath();
    struct stat info { };
    const bool existed = ::stat(NameBytes(path).constData(), &info) == 0;
    // A file of the user's that cannot be read or understood is left as it is.
    const std::optional<QByteArray> current = existed ? readFile(path, true) : systemThunarActions();
    if (!current)
        return false;
    const QByteArray text = WithThunarAction(*current, action);
    if (text.isEmpty()) {
        WriteFailureReport::NotOpened(path, QStringLiteral("It holds no list of actions."));
        return false;
    }
    if (!writeFile(path, text, std::nullopt, record.createdFolders))
        return false;
    if (!existed)
        record.thunarBaseDigest = ThunarActionsDigest(text);
    return true;
}

// Thunar rewrites the file in its own form when it starts, so what registration added is known by
// the actions it holds, not by its bytes: the file goes when nothing but the actions registration
// copied into it is left.
void removeThunarAction(const QString& baseDigest)
{
    const QString path = ThunarActionsPath();
    const std::optional<QByteArray> file = readFile(path, true);
    if (!file)
        return;
    if (!baseDigest.isEmpty() && ThunarActionsDigest(*file) == baseDigest) {
        removeFile(path);
        return;
    }
    const QByteArray rest = WithoutThunarAction(*file);
    QStringList none;
    if (rest != *file)
        writeFile(path, rest, std::nullopt, none);
}

}  // namespace

QString ApplicationEntryPath()
{
    return AppPaths::userDataHome() + QStringLiteral("/applications/") + QString::fromUtf16(kEntryFileName);
}

QString ServiceMenuPath()
{
    return AppPaths::userDataHome() + QStringLiteral("/kio/servicemenus/") + QString::fromUtf16(kEntryFileName);
}

QString NautilusScriptPath()
{
    return AppPaths::userDataHome() + QStringLiteral("/nautilus/scripts/Quillmark Here");
}

QString ThunarActionsPath()
{
    return AppPaths::userConfigHome() + QStringLiteral("/Thunar/uca.xml");
}

QString NemoActionPath()
{
    return AppPaths::userDataHome() + QStringLiteral("/nemo/actions/quillmark-here.nemo_action");
}

QString LauncherIconPath()
{
    return AppPaths::userDataHome() + QStringLiteral("/icons/hicolor/16x16/apps/quillmark-here.xpm");
}

QString ShellHostPath(const QString& modulePath)
{
    return QFileInfo(modulePath).absolutePath() + u'/' + QString::fromUtf16(kHostProgramName);
}

void NoteMissingFolders(const QString& folder, QStringList& createdFolders)
{
    QStringList missing;
    for (QDir dir(QDir::cleanPath(folder)); !dir.exists(); dir.setPath(QFileInfo(dir.absolutePath()).path())) {
        missing.prepend(dir.absolutePath());
        if (dir.isRoot())
            break;
    }
    for (const QString& created : missing)
        if (!createdFolders.contains(created))
            createdFolders.append(created);
}

bool WriteLauncherEntries(const LauncherEntry& entry, LauncherRecord& record)
{
    QStringList& created = record.createdFolders;
    if (entry.icon && !writeFile(LauncherIconPath(), MenuPictureXpm(*entry.icon), kReadable, created))
        return false;
    if (!writeFile(ApplicationEntryPath(), applicationEntry(entry).toUtf8(), kReadable, created))
        return false;
    // Service menus in the user's folder are read only when they are executable.
    const QString data = AppPaths::userDataHome();
    if (isPresent(QStringLiteral("dolphin"), {data + QStringLiteral("/kio"), data + QStringLiteral("/dolphin")})
        && !writeFile(ServiceMenuPath(), serviceMenu(entry).toUtf8(), kExecutable, created))
        return false;
    if (isPresent(QStringLiteral("nautilus"), {data + QStringLiteral("/nautilus")})
        && !writeFile(NautilusScriptPath(), nautilusScript(entry).toUtf8(), kExecutable, created))
        return false;
    if (isPresent(QStringLiteral("thunar"), {AppPaths::userConfigHome() + QStringLiteral("/Thunar")})
        && !writeThunarAction(entry, record))
        return false;
    return !isPresent(QStringLiteral("nemo"), {data + QStringLiteral("/nemo")})
           || writeFile(NemoActionPath(), nemoAction(entry).toUtf8(), kReadable, created);
}

void RemoveLauncherEntries(const LauncherRecord& record)
{
    for (const QString& path :
         {ApplicationEntryPath(), ServiceMenuPath(), NautilusScriptPath(), NemoActionPath(), LauncherIconPath()})
        removeFile(path);
    removeThunarAction(record.thunarBaseDigest);
    // Innermost first; rmdir leaves a folder that holds anything.
    QStringList folders = record.createdFolders;
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders)
        ::rmdir(NameBytes(folder).constData());
}
