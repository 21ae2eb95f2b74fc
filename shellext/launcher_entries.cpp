#include "shellext/launcher_entries.h"

#include "shellext/desktop_entry_text.h"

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

QString execLine(const QString& hostPath, const QString& verb)
{
    return DesktopExecArgument(hostPath) + QStringLiteral(" --verb ") + DesktopExecArgument(verb)
        + QStringLiteral(" %F");
}

QString applicationEntry(const QString& exec, const QString& name, const QString& comment)
{
    // Every file type derives from application/octet-stream; folders and mount points from
    // inode/directory.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Exec=%3\n"
                          "MimeType=inode/directory;application/octet-stream;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(DesktopEntryString(name), DesktopEntryString(comment), exec);
}

QString serviceMenu(const QString& exec, const QString& name, const QString& comment)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "MimeType=all/all;\n"
                          "Actions=quillmarkHere;\n"
                          "X-KDE-Priority=TopLevel\n"
                          "\n"
                          "[Desktop Action quillmarkHere]\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Exec=%3\n")
        .arg(DesktopEntryString(name), DesktopEntryString(comment), exec);
}

bool writeEntry(const QString& path, const QString& text, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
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

QString ShellHostPath(const QString& modulePath)
{
    return QFileInfo(modulePath).absolutePath() + u'/' + QString::fromUtf16(kHostProgramName);
}

bool WriteLauncherEntries(const QString& hostPath, const QString& verb, const QString& name,
                          const QString& comment)
{
    const QString exec = execLine(hostPath, verb);
    constexpr auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    // Service menus in the user's folder are read only when they are executable.
    constexpr auto executable = readable | QFileDevice::ExeOwner;
    return writeEntry(ApplicationEntryPath(), applicationEntry(exec, name, comment), readable)
        && writeEntry(ServiceMenuPath(), serviceMenu(exec, name, comment), executable);
}

void RemoveLauncherEntries()
{
    QFile::remove(ApplicationEntryPath());
    QFile::remove(ServiceMenuPath());
}
