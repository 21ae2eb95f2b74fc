#pragma once

#include <csignal>

// Facts of the program gathered when the handler is installed, so that writing a report
// needs no allocation: the lines of the report's head, ready to write.
struct CrashReportHead {
    char text[2048] = {};
};

void PrepareCrashReportHead(CrashReportHead& head);

// What went wrong: a fatal signal with its details, or std::terminate with a description of
// the exception in flight (signal 0).
struct CrashEvent {
    int signal = 0;
    const siginfo_t* info = nullptr;
    const void* context = nullptr;
    const char* terminateReason = nullptr;
};

// Writes the whole report to an open file. Only async-signal-safe calls.
void WriteCrashReport(int fd, const CrashReportHead& head, const CrashEvent& event);
