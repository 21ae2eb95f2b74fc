#pragma once

#include <QString>

// The report beside the program: its extension replaced by "rpt", or ".rpt" added when the
// file name has none, so the report can never take the program's own name.
QString CrashReportPathFor(const QString& programPath);

// Whether the program lies where `cmake --install` puts it, <prefix>/lib/quillmark/ (cmake/Install.cmake): that
// folder belongs to the package, and its report goes to the user's data folder only.
bool IsInstalledProgram(const QString& programPath);

// The same file name in the user's own data folder (AppPaths::dataFolder), where no other user can
// put anything in its way; empty when that folder is unknown.
QString CrashReportUserPath(const QString& reportPath);
