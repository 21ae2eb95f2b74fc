#pragma once

#include <QString>

// Writes a text report when a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) or
// std::terminate ends the program, tells the user where it is on standard error, leaves a note
// for the next start to show it in a window (crash_notice.h), and then lets the handler
// installed before decide. Handles only the first crash of the process. This desktop's instance is given up
// first (GiveUpInstance).
// Returns false when the program's own path is unknown; nothing is installed then.
bool InstallCrashHandler();
void RestoreCrashHandler();

// Replaces the report path; the per-user fallback keeps its file name.
void SetCrashReportPath(const QString& path);

// Installs on construction and restores on destruction; meant as a static object of the
// program so that it is in place before anything else runs.
class CrashHandler {
public:
    CrashHandler() { InstallCrashHandler(); }
    ~CrashHandler() { RestoreCrashHandler(); }
    CrashHandler(const CrashHandler&) = delete;
    CrashHandler& operator=(const CrashHandler&) = delete;
};
