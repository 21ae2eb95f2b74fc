#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include <pthread.h>
#include <sys/types.h>

// How long the window's thread, the one that makes this, was held while this lived. A wait on a share whose
// server is stopped lasts until the server ends, and is spent asleep in one file system call. A bounded check
// may stretch on a busy machine while its helper waits for a processor, but the window's thread then sleeps on
// the helper's answer, never in a file system call; and however late the watch looks, it counts only a call
// the thread slept in without running in between.
class WindowThreadPulse {
public:
    WindowThreadPulse();
    ~WindowThreadPulse();
    WindowThreadPulse(const WindowThreadPulse&) = delete;
    WindowThreadPulse& operator=(const WindowThreadPulse&) = delete;

    // Checks both: no sleep of a second in a file system call, and no hold at all as long as a stopped share's.
    void ExpectNeverHeld() const;

private:
    struct Look {
        QByteArray call;
        std::int64_t processorTime = 0;
        bool operator==(const Look&) const = default;
    };
    std::optional<Look> LookAtFileSystemCall() const;
    void WatchCalls();

    const pid_t m_windowTask;
    const pthread_t m_windowThread;
    QTimer m_beat;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
    std::atomic<bool> m_ended {false};
    std::atomic<qint64> m_longestInCall {0};
    std::thread m_watcher;
};
