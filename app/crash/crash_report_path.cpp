#include "app/crash/crash_report_path.h"

#include <QDir>

QString CrashReportPathFor(const QString& programPath)
{
    const qsizetype nameStart = programPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = programPath.lastIndexOf(u'.');
    if (dot > nameStart)
        return programPath.left(dot + 1) + QStringLiteral("rpt");
    return programPath + QStringLiteral(".rpt");
}

QString CrashReportTempPath(const QString& reportPath)
{
    const QString name = reportPath.mid(reportPath.lastIndexOf(u'/') + 1);
    // Qt gives an empty path when $TMPDIR names no existing folder.
    QString folder = QDir::tempPath();
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    return folder + u'/' + name;
}
