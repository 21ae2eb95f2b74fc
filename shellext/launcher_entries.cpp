#include "shellext/launcher_entries.h"

#include "shellext/desktop_entry_text.h"
#include "shellext/menu_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr char16_t kEntryFileName[] = u"quillmark-here.desktop";
constexpr char16_t kHostProgramName[] = u"quillmark-here";

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The keys both entries share.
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
    // inode/directory.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "MimeType=inode/directory;application/octet-stream;\n"
                          "NoDisplay=true\n"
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

bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size() && file.commit() && QFile::setPermissions(path, permissions);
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

QString LauncherIconPath()
{
    return dataHome() + QStringLiteral("/icons/hicolor/16x16/apps/quillmark-here.xpm");
}

QString ShellHostPath(const QString& modulePath)
{
    return QFileInfo(modulePath).absolutePath() + u'/' + QString::fromUtf16(kHostProgramName);
}

bool WriteLauncherEntries(const LauncherEntry& entry)
{
    constexpr auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    // Service menus in the user's folder are read only when they are executable.
    constexpr auto executable = readable | QFileDevice::ExeOwner;
    if (entry.icon && !writeFile(LauncherIconPath(), MenuPictureXpm(*entry.icon), readable))
        return false;
    return writeFile(ApplicationEntryPath(), applicationEntry(entry).toUtf8(), readable)
        && writeFile(ServiceMenuPath(), serviceMenu(entry).toUtf8(), executable);
}

void RemoveLauncherEntries()
{
    QFile::remove(ApplicationEntryPath());
    QFile::remove(ServiceMenuPath());
    QFile::remove(LauncherIconPath());
}
