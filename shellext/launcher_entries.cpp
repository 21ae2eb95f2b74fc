#include "shellext/launcher_entries.h"

#include "shellext/desktop_entry_text.h"
#include "shellext/menu_picture.h"
#include "shellext/thunar_actions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace {

constexpr char16_t kEntryFileName[] = u"quillmark-here.desktop";
constexpr char16_t kHostProgramName[] = u"quillmark-here";

constexpr auto kReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr auto kExecutable = kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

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
    // Every file type derives from application/octet-stream; folders and mount points from
    // inode/directory. Visible, so that "Open with" offers it.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "MimeType=inode/directory;application/octet-stream;\n"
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
    return QDir().mkpath(folder);
}

bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
               QStringList& createdFolders)
{
    if (!makeFolder(QFileInfo(path).absolutePath(), createdFolders))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size() && file.commit() && QFile::setPermissions(path, permissions);
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The actions Thunar shows while the user has no file of their own: the first system file.
QByteArray systemThunarActions()
{
    const QString system =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("Thunar/uca.xml"));
    return system.isEmpty() ? QByteArray() : readFile(system).value_or(QByteArray());
}

bool writeThunarAction(const LauncherEntry& entry, LauncherRecord& record)
{
    const QByteArray action = ThunarAction(entry.name, entry.comment, hostCommand(entry, QStringLiteral("%F")),
                                           entry.icon ? LauncherIconPath() : QString());
    const QString path = ThunarActionsPath();
    const bool existed = QFileInfo::exists(path);
    // A file of the user's that cannot be read or understood is left as it is.
    const std::optional<QByteArray> current = existed ? readFile(path) : systemThunarActions();
    const QByteArray text = current ? WithThunarAction(*current, action) : QByteArray();
    if (text.isEmpty())
        return false;
    const QFileDevice::Permissions permissions = existed ? QFileInfo(path).permissions() : kReadable;
    if (!writeFile(path, text, permissions, record.createdFolders))
        return false;
    if (!existed)
        record.thunarBaseDigest = digest(WithoutThunarAction(text));
    return true;
}

void removeThunarAction(const QString& baseDigest)
{
    const QString path = ThunarActionsPath();
    const std::optional<QByteArray> file = QFileInfo::exists(path) ? readFile(path) : std::nullopt;
    if (!file)
        return;
    const QByteArray rest = WithoutThunarAction(*file);
    if (!baseDigest.isEmpty() && digest(rest) == baseDigest) {
        QFile::remove(path);
        return;
    }
    QStringList none;
    if (rest != *file)
        writeFile(path, rest, QFileInfo(path).permissions(), none);
}

}  // namespace

QString ApplicationEntryPath()
{
    return dataHome() + QStringLiteral("/applications/") + QString::fromUtf16(kEntryFileName);
}

QString ServiceMenuPath()
{
    return dataHome() + QStringLiteral("/kio/servicemenus/") + QString::fromUtf16(kEntryFileName);
}

QString NautilusScriptPath()
{
    return dataHome() + QStringLiteral("/nautilus/scripts/Quillmark Here");
}

QString ThunarActionsPath()
{
    return configHome() + QStringLiteral("/Thunar/uca.xml");
}

QString NemoActionPath()
{
    return dataHome() + QStringLiteral("/nemo/actions/quillmark-here.nemo_action");
}

QString LauncherIconPath()
{
    return dataHome() + QStringLiteral("/icons/hicolor/16x16/apps/quillmark-here.xpm");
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
    const QString data = dataHome();
    if (isPresent(QStringLiteral("dolphin"), {data + QStringLiteral("/kio"), data + QStringLiteral("/dolphin")})
        && !writeFile(ServiceMenuPath(), serviceMenu(entry).toUtf8(), kExecutable, created))
        return false;
    if (isPresent(QStringLiteral("nautilus"), {data + QStringLiteral("/nautilus")})
        && !writeFile(NautilusScriptPath(), nautilusScript(entry).toUtf8(), kExecutable, created))
        return false;
    if (isPresent(QStringLiteral("thunar"), {configHome() + QStringLiteral("/Thunar")})
        && !writeThunarAction(entry, record))
        return false;
    return !isPresent(QStringLiteral("nemo"), {data + QStringLiteral("/nemo")})
           || writeFile(NemoActionPath(), nemoAction(entry).toUtf8(), kReadable, created);
}

void RemoveLauncherEntries(const LauncherRecord& record)
{
    for (const QString& path :
         {ApplicationEntryPath(), ServiceMenuPath(), NautilusScriptPath(), NemoActionPath(), LauncherIconPath()})
        QFile::remove(path);
    removeThunarAction(record.thunarBaseDigest);
    // Innermost first; rmdir leaves a folder that holds anything.
    QStringList folders = record.createdFolders;
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders)
        QDir().rmdir(folder);
}
