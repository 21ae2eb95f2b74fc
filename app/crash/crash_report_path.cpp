/*
 * Derives crash report paths from the program's path by plain string work, without touching a
 * disk.
 */
#include "app/crash/crash_report_path.h"

#include "platform/app_paths.h"

QString CrashReportPathFor(const QString& programPath)
{
    const qsizetype nameStart = programPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = programPath.lastIndexOf(u'.');
    // The dot must lie after the first character of the file name. "/opt/q.d/quillmark" and
    // "/x/.quill" get ".rpt" appended, while "/x/quill.bin" becomes "/x/quill.rpt".
    if (dot > nameStart)
        return programPath.left(dot + 1) + QStringLiteral("rpt");
    return programPath + QStringLiteral(".rpt");
}

bool IsInstalledProgram(const QString& programPath)
{
    return programPath.left(programPath.lastIndexOf(u'/')).endsWith(QStringLiteral("/lib/quillmark"));
}

QString CrashReportUserPath(const QString& reportPath)
{
    const QString folder = AppPaths::dataFolder();
    if (folder.isEmpty())
        return QString();
    return folder + u'/' + reportPath.mid(reportPath.lastIndexOf(u'/') + 1);
}
