#pragma once

#include <QString>

// A crash leaves the path of its report in this file for the next start, which tells the user
// where the report is. Per user, in the program's data folder.
QString CrashNoticePath();

// The report path the last crash left, once: the note is removed as it is read. Empty when
// there is none or it names no existing report.
QString TakeLastCrashReport();
