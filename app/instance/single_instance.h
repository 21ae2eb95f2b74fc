#pragma once

#include <QString>

class CSharedData;

// The base of the names of this desktop's instance lock and hand-over socket.
inline constexpr char16_t kSingleInstanceBase[] = u"{7D2E90B4-3C6A-4F81-A5E7-0B9C4D12E863}";

// Paths of this desktop's instance lock and hand-over socket; empty without a runtime folder.
QString InstanceLockPath();
QString InstanceSocketPath();

// True when this process is the first on its desktop: it then holds the instance lock until it
// ends. Otherwise, when the running instance has a main window, the command line is left in the
// shared area and the running instance is told over its socket, waiting at most 3,000 ms; the
// exit code becomes 0 when it took the command line, else 1. Runs before any Qt application object exists.
bool CheckSingleInstance(const QString& commandLine, CSharedData& shared, int& exitCode);

// The command line as one text, without the program path: arguments joined by blanks, those
// holding a blank in double quotes.
QString CommandLineText(int argc, char** argv);
