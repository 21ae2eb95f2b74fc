#pragma once

#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

// Reads the digests of files on a thread of its own, one file at a time and all six digests in one read, into
// the process's digest cache, for a window that must never wait on them. A file asked for again while queued
// is queued once. Cancel empties the queue and stops the read under way; the files it dropped are not read
// again until Forget. A file whose read failed (a folder, one that cannot be opened or read) is not read again
// until Forget either. Finished files are counted, so the window can poll for them without any object crossing
// threads.
class BackgroundDigests {
public:
    enum class State { Ready, Pending, Cancelled, Failed };

    BackgroundDigests();
    ~BackgroundDigests();
    BackgroundDigests(const BackgroundDigests&) = delete;
    BackgroundDigests& operator=(const BackgroundDigests&) = delete;

    // Ready when the cache holds the file's digests; otherwise queues the file unless a cancel dropped it.
    State Ask(const QString& path);
    void Cancel();
    // Files dropped by a cancel, and those whose read failed, may be asked for again.
    void Forget();
    bool IsBusy() const;
    // Grows by one for every file read or given up.
    std::uint64_t FinishedCount() const { return m_finished.load(); }

private:
    void Work();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_queue;
    QSet<QString> m_queued;  // queued or being read
    QSet<QString> m_dropped;
    QSet<QString> m_failed;
    bool m_stopping = false;
    std::atomic<bool> m_cancel {false};
    std::atomic<std::uint64_t> m_finished {0};
    std::thread m_thread;
};
