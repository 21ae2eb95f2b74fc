#pragma once

#include <QString>

// The report beside the program: its extension replaced by "rpt", or ".rpt" added when the
// file name has none, so the report can never take the program's own name.
QString CrashReportPathFor(const QString& programPath);

// The same file name in the temporary folder ($TMPDIR, else /tmp).
QString CrashReportTempPath(const QString& reportPath);
