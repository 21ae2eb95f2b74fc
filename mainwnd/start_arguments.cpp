/*
 * Turns the program's arguments into a StartRequest before any window exists. The options --help,
 * -h and --version end the parse at once, "--" ends options, and any other dash argument is an
 * error. A legacy first argument passes the joined legacy text through as it is. Otherwise each
 * path is made absolute and checked on a helper thread with a time limit. A missing path is an
 * error, a lone regular ".qmk" file is passed quoted, and anything else becomes one "/here:" list.
 * StartArgumentsFor rebuilds argument lists from a command line in these same forms.
 */
#include "start_arguments.h"

#include "engine/text/command_line_arguments.h"
#include "filelist/cancellable_wait.h"
#include "filelist/tree/shell_tree_ctrl.h"
#include "platform/name_bytes.h"

#include <QDir>

#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Returned as the message of a Help request.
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
    // "/here:" and "/RESET" match in any case; "/f" only exactly.
    return first.startsWith(QStringLiteral("/here:"), Qt::CaseInsensitive)
           || first.compare(QStringLiteral("/RESET"), Qt::CaseInsensitive) == 0 || first == QStringLiteral("/f");
}

StartRequest Failure(const QString& message)
{
    // Prefixed with the program name and ended with a newline, ready for standard error.
    return {StartRequest::Kind::Error, QString(), QStringLiteral("quillmark: ") + message + u'\n'};
}

struct PathChecks {
    // Index of the first path that does not exist; -1 when all do.
    int missing = -1;
    bool firstIsRegularFile = false;
};

// Asked on a helper thread: a path on a share that no longer answers would hold the start before
// any window shows, and a second start before it hands its paths over. Without an answer in time
// the result is nullopt, and the paths go on unchecked to the window, which gives up what does not
// answer.
std::optional<PathChecks> CheckPaths(const QStringList& paths)
{
    // Converted before the thread starts, so the worker uses only the byte strings it owns.
    std::vector<std::string> natives;
    for (const QString& path : paths)
        natives.push_back(NameBytes(path).toStdString());
    return WaitAtMost<PathChecks>(
        [natives = std::move(natives)] {
            PathChecks checks;
            struct stat info { };
            // The loop stops at the first missing path. lstat looks at a link itself, so a link
            // whose target is gone still counts as present.
            for (size_t i = 0; i < natives.size() && checks.missing < 0; ++i) {
                if (::lstat(natives[i].c_str(), &info) != 0)
                    checks.missing = int(i);
            }
            // stat follows links, so a link to a regular file counts. natives is never empty here,
            // because ParseStartArguments returns before this when there are no paths.
            checks.firstIsRegularFile = ::stat(natives.front().c_str(), &info) == 0 && S_ISREG(info.st_mode);
            return checks;
        },
        kStartFolderAnswerMs);
}

}  // namespace

StartRequest ParseStartArguments(const QStringList& arguments, const QString& legacyText, const QString& currentFolder)
{
    QStringList paths;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // Options count only before "--", so in "-- --help" the "--help" is taken as a path.
        if (!optionsEnded && (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")))
            return {StartRequest::Kind::Help, QString(), kUsage};
        if (!optionsEnded && argument == QStringLiteral("--version"))
            return {StartRequest::Kind::Version, QString(), QStringLiteral("Quillmark " QMK_VERSION "\n")};
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // The size check lets a lone "-" through as a path.
        if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1)
            return Failure(QStringLiteral("unknown option %1 (try --help)").arg(argument));
        paths.append(argument);
    }
    // With no paths the default request runs with an empty command line.
    if (paths.isEmpty())
        return {};
    if (!optionsEnded && arguments.size() == paths.size() && IsLegacyForm(paths.constFirst()))
        return {StartRequest::Kind::Run, legacyText, QString()};

    QStringList absolute;
    // Relative paths are joined to currentFolder and cleaned, e.g. "a/../b" in /home/u becomes
    // /home/u/b.
    for (const QString& path : paths)
        absolute.append(QDir::cleanPath(path.startsWith(u'/') ? path : currentFolder + u'/' + path));
    const std::optional<PathChecks> checks = CheckPaths(absolute);
    // When the checks time out (nullopt), no path is reported missing. The error names the path as
    // it was typed, not its absolute form.
    if (checks && checks->missing >= 0)
        return Failure(QStringLiteral("no such file or folder: %1").arg(paths.at(checks->missing)));
    // Only a single existing regular file ending in ".qmk" is passed alone, wrapped in quotes.
    if (checks && checks->firstIsRegularFile && absolute.size() == 1
        && absolute.constFirst().endsWith(QStringLiteral(".qmk"), Qt::CaseInsensitive))
        return {StartRequest::Kind::Run, u'"' + absolute.constFirst() + u'"', QString()};
    return {StartRequest::Kind::Run, QStringLiteral("/here:") + JoinHerePaths(absolute), QString()};
}

QStringList StartArgumentsFor(const QString& commandLine)
{
    // A "/here:" list keeps its form. A single path gets "--" before it, so a path starting with
    // '-' is not read as an option.
    const QString here = ParseHereArgument(commandLine);
    if (!here.isEmpty())
        return {QStringLiteral("/here:") + here};
    const QString path = ParseFolderArgument(commandLine);
    return path.isEmpty() ? QStringList() : QStringList {QStringLiteral("--"), path};
}
