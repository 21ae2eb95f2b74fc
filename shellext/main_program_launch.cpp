/*
 * Builds the main program's path beside the extension module and a "/here:" argument, then starts
 * the program detached. Before starting, the length of the command line is checked, and the user
 * is told by a message box when it is too long or the start fails.
 */
#include "shellext/main_program_launch.h"

#include "engine/text/command_line_arguments.h"
#include "platform/detached_process.h"
#include "platform/name_bytes.h"
#include "shellext/message_box.h"

#include <climits>

namespace {

constexpr char16_t kMainProgramName[] = u"quillmark";

}  // namespace

QString HereArgument(const QStringList& paths)
{
    return QStringLiteral("/here:") + JoinHerePaths(paths);
}

QString MainProgramPath(const QString& modulePath)
{
    const qsizetype slash = modulePath.lastIndexOf(u'/');
    // Never a bare name, which would be looked up in the current folder.
    if (slash < 0)
        return {};
    const QString folder = modulePath.left(slash);
    const QString program = folder + u'/' + QString::fromUtf16(kMainProgramName);
    // Measured in file-system bytes. When "folder/quillmark" reaches PATH_MAX, the folder alone is
    // returned.
    return NameBytes(program).size() < PATH_MAX ? program : folder;
}

QString MainProgramCommandLine(const QString& programPath, const QString& extraText, const QString& argument)
{
    // For example, "/a/quillmark", extra "" and argument "/here:x|y" give "\"/a/quillmark\"
    // \"/here:x|y\"".
    return u'"' + programPath + QStringLiteral("\" ") + extraText + u'"' + argument + u'"';
}

bool StartMainProgram(const QString& programPath, const QString& extraText, const QString& argument)
{
    // The length is checked on this text form, even though the program receives separate argv
    // elements.
    if (MainProgramCommandLine(programPath, extraText, argument).size() > kMaxCommandLineLength) {
        MessageBoxW(QStringLiteral("Sorry, too many files selected."), QStringLiteral("Quillmark"));
        return false;
    }
    QStringList arguments;
    // An empty extra text adds no argv element.
    if (!extraText.isEmpty())
        arguments << extraText;
    arguments << argument;
    if (const int error = StartDetachedProcess(programPath, arguments); error != 0) {
        MessageBoxW(QStringLiteral("Error %1 while starting %2").arg(QString::number(error), programPath),
                    QStringLiteral("QMKMenuHandler"));
        return false;
    }
    return true;
}
