#include "platform/app_paths.h"

#include "platform/name_bytes.h"
#include "platform/started_program_variables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The variables that may be moved for the toolkit. The user's value of each is kept in the variable named with
// kUserValuePrefix, which the programs started from here never see.
constexpr const char* kToolkitVariables[] {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                           "XDG_STATE_HOME"};
constexpr QByteArrayView kUserValuePrefix = "QMK_USER_";

QByteArray UserValueVariable(const char* variable)
{
    return kUserValuePrefix.toByteArray() + variable;
}

// Being set counts as moved, even when empty. moveToolkitFolder saves an empty value for a user
// variable that was unset.
bool IsMoved(const char* variable)
{
    return qEnvironmentVariableIsSet(UserValueVariable(variable).constData());
}

// Empty or relative values give an empty result so that callers fall back; a value like "/home/u/"
// becomes "/home/u".
QString environmentFolder(const char* name)
{
    const QString value = NameText(AppPaths::userVariable(name));
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return {};
    return QDir::cleanPath(value);
}

}  // namespace

namespace AppPaths {

bool makePrivateFolder(const QString& folder)
{
    const QByteArray native = NameBytes(folder);
    // An existing folder is accepted here and then checked below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info { };
    // lstat does not follow a link, so a symbolic link at this name is refused.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != ::getuid())
        return false;
    // Any group or other bit makes the mode exactly 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

void moveToolkitFolder(const char* variable, const QByteArray& standIn)
{
    // The value is saved only on the first move. With HOME=/home/u, moving to /tmp/a saves
    // /home/u, and a later move to /tmp/b keeps /home/u.
    if (!IsMoved(variable))
        qputenv(UserValueVariable(variable).constData(), qgetenv(variable));
    qputenv(variable, standIn);
}

QByteArray userVariable(const char* variable)
{
    return qgetenv((IsMoved(variable) ? UserValueVariable(variable) : QByteArray(variable)).constData());
}

bool toolkitFolderMoved()
{
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Any QMK_USER_ variable counts, including one not in kToolkitVariables.
        if (QByteArrayView(*entry).startsWith(kUserValuePrefix))
            return true;
    }
    return false;
}

QByteArrayList userEnvironment()
{
    // Read by bytes: a value need not decode.
    QByteArrayList entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const QByteArray text(*entry);
        const QByteArray name = text.left(text.indexOf('='));
        if (name.startsWith(kUserValuePrefix)) {
            // An unset variable is kept as an empty value, and an empty one names no folder either.
            const QByteArray value = text.mid(name.size() + 1);
            // For example, QMK_USER_HOME=/home/u becomes HOME=/home/u.
            if (!value.isEmpty())
                entries << name.mid(kUserValuePrefix.size()) + '=' + value;
        } else if (!IsMoved(name.constData()) && !StartedProgramVariables::Find(name)) {
            entries << text;
        }
    }
    entries << StartedProgramVariables::Entries();
    return entries;
}

QString userPathFor(const QString& path)
{
    for (const char* variable : kToolkitVariables) {
        if (!IsMoved(variable))
            continue;
        const QString standIn = QDir::cleanPath(NameText(qgetenv(variable)));
        QString user = environmentFolder(variable);
        if (standIn.isEmpty() || user.isEmpty())
            continue;
        if (path == standIn)
            return user;
        if (path.startsWith(standIn + u'/'))
            return user + path.mid(standIn.size());
    }
    return path;
}

QString homeFolder()
{
    // Read as bytes: Qt's own reading would put U+FFFD in place of a byte that does not decode.
    const QString home = environmentFolder("HOME");
    return home.isEmpty() ? QDir::cleanPath(QDir::homePath()) : home;
}

QString programFolder()
{
    if (QString overridden = environmentFolder("QMK_PROGRAM_DIR"); !overridden.isEmpty())
        return overridden;
    // applicationDirPath needs an application object; without one, the executable's /proc link is
    // read.
    if (QCoreApplication::instance())
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString currentFolder()
{
    // getcwd with a null buffer allocates the name, and free releases it; a failure gives an empty
    // result.
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? NameText(folder.get()) : QString();
}

QString userConfigHome()
{
    const QString xdg = environmentFolder("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? homeFolder() + QStringLiteral("/.config") : xdg;
}

QString userDataHome()
{
    const QString xdg = environmentFolder("XDG_DATA_HOME");
    return xdg.isEmpty() ? homeFolder() + QStringLiteral("/.local/share") : xdg;
}

QString configHome()
{
    if (QString overridden = environmentFolder("QMK_CONFIG_DIR"); !overridden.isEmpty())
        return overridden;
    return userConfigHome();
}

QString dataFolder()
{
    if (QString overridden = environmentFolder("QMK_DATA_DIR"); !overridden.isEmpty())
        return overridden;
    return userDataHome() + QStringLiteral("/Quillmark");
}

QString documentsFolder()
{
    if (QString overridden = environmentFolder("QMK_DOCUMENTS_DIR"); !overridden.isEmpty())
        return overridden;
    // The toolkit would name a folder of the stand-in.
    if (IsMoved("HOME") || IsMoved("XDG_CONFIG_HOME"))
        return homeFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir::isAbsolutePath(documents))
        return QDir::cleanPath(documents);
    return homeFolder();
}

QString runtimeFolder()
{
    QString folder = environmentFolder("QMK_RUNTIME_DIR");
    if (folder.isEmpty()) {
        // The process's own, moved or not: locks and sockets must never wait on a share.
        const QString xdg = NameText(qgetenv("XDG_RUNTIME_DIR"));
        // With no XDG_RUNTIME_DIR and uid 1000, the folder is /tmp/quillmark-1000.
        folder =
            xdg.isEmpty() ? QStringLiteral("/tmp/quillmark-%1").arg(::getuid()) : xdg + QStringLiteral("/quillmark");
    }
    return makePrivateFolder(folder) ? folder : QString();
}

QString userProfilePath()
{
    return configHome() + QStringLiteral("/Korvath Software/Quillmark.conf");
}

QString registryFolder()
{
    return configHome() + QStringLiteral("/Korvath Software/Registry");
}

QString preferencesIniPath()
{
    QString beside = programFolder() + QStringLiteral("/Quillmark.ini");
    const QFileInfo besideInfo(beside);
    // The file and the program folder must both be writable; otherwise the per-user path is used.
    if (besideInfo.isFile() && besideInfo.isWritable() && QFileInfo(programFolder()).isWritable())
        return beside;
    return configHome() + QStringLiteral("/Quillmark/Quillmark.ini");
}

}  // namespace AppPaths
