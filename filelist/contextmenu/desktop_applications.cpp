/*
 * Finds the desktop's applications for a file type and turns their Exec values into argument lists
 * for starting them. ApplicationsForMimeType gathers the type and its ancestors, reads each data
 * folder's association cache for entry ids, locates each id's entry file and reads its [Desktop
 * Entry] keys. ExpandExecLine splits an Exec value and replaces its field codes with the paths;
 * LaunchApplication starts each resulting command detached.
 */
#include "desktop_applications.h"

#include "filelist/cancellable_wait.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "platform/app_paths.h"
#include "platform/detached_process.h"
#include "platform/file_read.h"
#include "platform/name_bytes.h"

#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>

namespace {

// The key values of the [Desktop Entry] group; other groups (actions) are skipped.
QHash<QString, QString> ReadDesktopEntry(const QString& path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    // A file over 1 MiB, or one that cannot be opened, gives no keys. Its entry is then skipped by
    // ApplicationsForMimeType for lacking an Exec value.
    if (!IsRegularFile(path) || !file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header turns reading off, so the keys of later action groups are
            // ignored.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // equals <= 0 drops lines with no '=' and lines with an empty key.
        if (!inEntry || equals <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(equals).trimmed();
        // The first value of a key wins. Localized keys such as Name[zh_CN] stay separate keys,
        // because the bracket is part of the text left of '='.
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

QString FindEntryFile(const QStringList& dataFolders, const QString& id)
{
    // The first folder holding the id wins, so the user's folder, which DataFolders places first,
    // overrides the others.
    for (const QString& folder : dataFolders) {
        QString path = folder + QStringLiteral("/applications/") + id;
        if (QFile::exists(path))
            return path;
    }
    return {};
}

// The entries of the types, the most specific type first; within a type the data folders' order.
// A cache line reads "type=a.desktop;b.desktop;".
QStringList CachedEntryIds(const QStringList& dataFolders, const QStringList& types)
{
    QHash<QString, QStringList> idsByType;
    for (const QString& folder : dataFolders) {
        QFile cache(folder + QStringLiteral("/applications/mimeinfo.cache"));
        if (!IsRegularFile(cache.fileName()) || !cache.open(QIODevice::ReadOnly) || cache.size() > 16 * 1024 * 1024)
            continue;
        while (!cache.atEnd()) {
            const QString line = QString::fromUtf8(cache.readLine()).trimmed();
            const int equals = line.indexOf(QLatin1Char('='));
            if (equals > 0 && types.contains(line.left(equals)))
                idsByType[line.left(equals)] << line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    QStringList ids;
    for (const QString& type : types) {
        for (const QString& id : idsByType.value(type)) {
            // Example: if folder A lists text/plain=a;b; and folder B lists text/plain=b;c; and
            // application/octet-stream=a;d;, those two types in that order give a, b, c, d. A
            // repeated id keeps its first place.
            if (!ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

QString UnescapeValue(const QString& value)
{
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            text += next == QLatin1Char('s')   ? QStringLiteral(" ")
                    : next == QLatin1Char('n') ? QStringLiteral("\n")
                    : next == QLatin1Char('t') ? QStringLiteral("\t")
                                               : QString(next);
        } else {
            text += value[i];
        }
    }
    return text;
}

// Splits an Exec value into arguments: blanks separate, double quotes group, and inside quotes a
// backslash escapes the next character. False on an unclosed quote.
bool SplitExec(const QString& exec, QStringList& arguments)
{
    QString current;
    bool inQuotes = false;
    bool hasArgument = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // A quote opens an argument even if nothing follows, so "" yields an empty argument.
            // Outside quotes a backslash is an ordinary character.
            inQuotes = hasArgument = true;
        } else if (c.isSpace()) {
            if (hasArgument)
                arguments << current;
            current.clear();
            hasArgument = false;
        } else {
            current += c;
            hasArgument = true;
        }
    }
    if (hasArgument)
        arguments << current;
    // On an unclosed quote the partial argument has already been added, but ExpandExecLine
    // discards the whole list on false.
    return !inQuotes;
}

// One argument with its field codes replaced; a lone list code becomes several arguments.
QStringList ExpandArgument(const QString& argument, const QStringList& paths, const QString& single)
{
    // A list code counts only as a whole argument. Inside other text its letter is dropped, like
    // any unknown code.
    if (argument == QStringLiteral("%F"))
        return paths;
    if (argument == QStringLiteral("%U")) {
        QStringList urls;
        for (const QString& path : paths)
            urls << FileUrlOf(path);
        return urls;
    }
    QString text;
    for (int i = 0; i < argument.size(); ++i) {
        // A '%' that ends the argument is kept as it is.
        if (argument[i] != QLatin1Char('%') || i + 1 >= argument.size()) {
            text += argument[i];
            continue;
        }
        const QChar code = argument[++i];
        if (code == QLatin1Char('%'))
            text += QLatin1Char('%');
        else if (code == QLatin1Char('f'))
            text += single;
        else if (code == QLatin1Char('u'))
            text += single.isEmpty() ? QString() : FileUrlOf(single);
        // Every other code (%i, %c, %k and the deprecated ones) is dropped.
    }
    // An argument made only of codes that expanded to nothing disappears, so %f without a path, or
    // %i, leaves no empty argument; an empty quoted argument stays. Example: --file=%f with /a
    // gives --file=/a.
    return text.isEmpty() && argument.startsWith(QLatin1Char('%')) ? QStringList() : QStringList {text};
}

// The data folders, the user's own first. The toolkit's own may be a stand-in for it; one that does not answer
// at once is left out rather than hold the menu, whose other applications are read all the same.
QStringList DataFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString users = AppPaths::userDataHome();
    // When this check fails, the user's folder is left out, so neither its cache nor its entry
    // files are read.
    if (ReadPathFacts(users, cancellable_wait::kQuickAnswerMs))
        folders.prepend(users);
    return folders;
}

}  // namespace

std::vector<DesktopApplication> ApplicationsForMimeType(const QString& mimeType, int limit)
{
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForName(mimeType);
    QStringList names {mimeType};
    if (type.isValid())
        names << type.allAncestors();
    // Every file's content is a byte stream, though the database does not always say so.
    const QString stream = QStringLiteral("application/octet-stream");
    // Folders and other inode types are not treated as byte streams, so they get no generic stream
    // applications.
    if (!mimeType.startsWith(QStringLiteral("inode/")) && !names.contains(stream))
        names << stream;
    const QStringList dataFolders = DataFolders();
    std::vector<DesktopApplication> applications;
    for (const QString& id : CachedEntryIds(dataFolders, names)) {
        // The limit is checked before each id, so a limit of 0 or less gives an empty list, and
        // ids skipped below do not count toward it.
        if (int(applications.size()) >= limit)
            break;
        const QString path = FindEntryFile(dataFolders, id);
        if (path.isEmpty())
            continue;
        const QHash<QString, QString> keys = ReadDesktopEntry(path);
        // Only the exact value true hides an entry, and an empty Exec leaves nothing to start.
        if (keys.value(QStringLiteral("NoDisplay")) == QStringLiteral("true")
            || keys.value(QStringLiteral("Hidden")) == QStringLiteral("true")
            || keys.value(QStringLiteral("Exec")).isEmpty())
            continue;
        DesktopApplication application;
        application.id = id;
        // Falls back from the Simplified Chinese name to the plain Name, and then to the id.
        application.name =
            UnescapeValue(keys.value(QStringLiteral("Name[zh_CN]"), keys.value(QStringLiteral("Name"), id)));
        application.exec = UnescapeValue(keys.value(QStringLiteral("Exec")));
        applications.push_back(application);
    }
    return applications;
}

std::vector<QStringList> ExpandExecLine(const QString& exec, const QStringList& paths)
{
    QStringList arguments;
    if (!SplitExec(exec, arguments) || arguments.isEmpty())
        return {};
    const bool perPath = std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
        return argument.contains(QStringLiteral("%f")) || argument.contains(QStringLiteral("%u"));
    });
    std::vector<QStringList> commands;
    // Example: "viewer %f" with /a and /b gives [viewer, /a] and [viewer, /b], while "viewer %F"
    // gives [viewer, /a, /b]. With no paths, one command runs without them.
    const QStringList singles = perPath && !paths.isEmpty() ? paths : QStringList {QString()};
    for (const QString& single : singles) {
        QStringList command;
        for (const QString& argument : arguments)
            command << ExpandArgument(argument, paths, single);
        // A command whose program expanded to nothing is dropped.
        if (!command.isEmpty() && !command.first().isEmpty())
            commands.push_back(command);
    }
    return commands;
}

int LaunchApplication(const DesktopApplication& application, const QStringList& paths)
{
    const std::vector<QStringList> commands = ExpandExecLine(application.exec, paths);
    if (commands.empty())
        return EINVAL;
    // The start waits for the application to enter its folder, and the window waits for the start.
    const QString home = AppPaths::homeFolder();
    const QString folder = ReadPathFacts(home, cancellable_wait::kQuickAnswerMs) ? home : QStringLiteral("/");
    int firstError = 0;
    for (const QStringList& command : commands) {
        const int error = StartDetachedProcess(command.first(), command.mid(1), folder);
        // Every command is started even after one fails, and the first nonzero errno is what the
        // caller receives.
        if (firstError == 0)
            firstError = error;
    }
    return firstError;
}
