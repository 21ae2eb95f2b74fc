#pragma once

#include <QString>

// The base of the names of this desktop's instance lock and hand-over socket.
inline constexpr char16_t kSingleInstanceBase[] = u"{7D2E90B4-3C6A-4F81-A5E7-0B9C4D12E863}";

// Gives this desktop's instance up at once, as the program decides to end: the hand-over socket goes (a start
// made from now on finds nobody and does not wait on it) and then the instance lock (that start runs as the first).
// Nothing is left to the end of the process, which a thread held by a share that does not answer may delay
// without end. Async-signal-safe: the crash handler calls it.
void GiveUpInstance();

// The listening socket of the hand-over and its path, given up by GiveUpInstance; -1 when none listens.
void HoldInstanceSocket(int fd, const QByteArray& path);

// Paths of this desktop's instance lock and hand-over socket; empty without a runtime folder.
QString InstanceLockPath();
QString InstanceSocketPath();

// This desktop's instance lock while the object lives. It outlives the hand-over socket's server, so
// a later first instance never has its new socket removed by this one's close; GiveUpInstance drops it
// when the process ends in any other way.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool IsHeld() const { return m_fd >= 0; }
    // Lets a later start be the first instance while this process is still ending.
    void Release();

private:
    friend bool CheckSingleInstance(const QString& commandLine, int& exitCode, InstanceLock& lock);
    int m_fd = -1;
};

// How long a start whose command line was not taken waits for the running instance to give its lock up:
// longer than a closing instance waits for its saves.
inline constexpr int kClosingInstanceWaitMs = 8'000;

// True when this process is the first on its desktop: `lock` then holds the instance lock (or
// nothing, when no lock could be taken at all). Otherwise the command line is handed whole to the
// running instance's main window over its socket, waiting at most 3,000 ms; the exit code becomes
// 0 when it took the command line. When it did not (its window has closed, or it has none yet), the
// start waits at most kClosingInstanceWaitMs for the lock and is the first instance once it has it,
// else the exit code becomes 1. Runs before any Qt application object exists.
bool CheckSingleInstance(const QString& commandLine, int& exitCode, InstanceLock& lock);

// Sends the command line over the socket and waits, at most 3,000 ms, until the receiver has acted on
// it; false when nobody took it.
bool HandCommandLineOver(const QString& socketPath, const QString& commandLine);

// The command line as one text, without the program path: arguments joined by blanks, those
// holding a blank in double quotes.
QString CommandLineText(int argc, char** argv);
