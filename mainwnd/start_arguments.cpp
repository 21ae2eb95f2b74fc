#include "start_arguments.h"

#include "engine/text/command_line_arguments.h"
#include "platform/file_read.h"
#include "platform/name_bytes.h"

#include <QDir>

#include <sys/stat.h>

namespace {

const QString kUsage =
    QStringLiteral("Usage: quillmark [PATH...]\n"
                   "       quillmark /here:PATH[|PATH...]\n"
                   "Renames many files and folders at once.\n"
                   "\n"
                   "  PATH          a folder to open, files to select in their folder, or a favourites file (.qmk)\n"
                   "  /here:LIST    the form the file-manager extension uses: paths joined by '|', with\n"
                   "                '%', '|', '\"' and line breaks in a path written as %25, %7C, %22, %0D, %0A\n"
                   "  /RESET        reset the settings of the current user\n"
                   "  --help        show this text and exit\n"
                   "  --version     show the version and exit\n"
                   "\n"
                   "When Quillmark already runs on this desktop, the paths are handed to it.\n");

bool IsLegacyForm(const QString& first)
{
    return first.startsWith(QStringLiteral("/here:"), Qt::CaseInsensitive)
           || first.compare(QStringLiteral("/RESET"), Qt::CaseInsensitive) == 0 || first == QStringLiteral("/f");
}

StartRequest Failure(const QString& message)
{
    return {StartRequest::Kind::Error, QString(), QStringLiteral("quillmark: ") + message + u'\n'};
}

bool IsFavouritesFile(const QString& path)
{
    return path.endsWith(QStringLiteral(".qmk"), Qt::CaseInsensitive) && IsRegularFile(path);
}

}  // namespace

StartRequest ParseStartArguments(const QStringList& arguments, const QString& legacyText, const QString& currentFolder)
{
    QStringList paths;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")))
            return {StartRequest::Kind::Help, QString(), kUsage};
        if (!optionsEnded && argument == QStringLiteral("--version"))
            return {StartRequest::Kind::Version, QString(), QStringLiteral("Quillmark " QMK_VERSION "\n")};
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1)
            return Failure(QStringLiteral("unknown option %1 (try --help)").arg(argument));
        paths.append(argument);
    }
    if (paths.isEmpty())
        return {};
    if (!optionsEnded && arguments.size() == paths.size() && IsLegacyForm(paths.constFirst()))
        return {StartRequest::Kind::Run, legacyText, QString()};

    QStringList absolute;
    for (const QString& path : paths) {
        const QString full = QDir::cleanPath(path.startsWith(u'/') ? path : currentFolder + u'/' + path);
        struct stat info { };
        if (::lstat(NameBytes(full).constData(), &info) != 0)
            return Failure(QStringLiteral("no such file or folder: %1").arg(path));
        absolute.append(full);
    }
    if (absolute.size() == 1 && IsFavouritesFile(absolute.constFirst()))
        return {StartRequest::Kind::Run, u'"' + absolute.constFirst() + u'"', QString()};
    return {StartRequest::Kind::Run, QStringLiteral("/here:") + JoinHerePaths(absolute), QString()};
}
