#pragma once

#include "engine/rename/rename_records.h"
#include "platform/platform_status.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Moves of an item to another name, made on a thread of their own in the order given, so that the disk's
// work on one overlaps the window thread's books on those before: a long run costs what its renames cost.
// Nothing after a move that failed is done until the owner has dealt with it and resumed the thread, and
// nothing starts after a stop. The owner fills and reads a move only outside the thread's hands: before
// Queue, and once Done has passed it.
class MovesAhead {
public:
    struct Move {
        QByteArray from;
        QByteArray to;
        // A folder whose modified time (or its nearest parent's) is read before the move, into `timeRead`.
        QByteArray readTimeOf;
        // Put back once the move is made; they belong to the folders it changes.
        std::vector<FolderModifiedTime> restoreTimes;
        // The moves before it changed what folder paths name: no folder opened for them stands.
        bool foldersMoved = false;

        std::optional<FolderModifiedTime> timeRead;
        PlatformStatus status;
        CopiedSource copied;
    };

    // Enough moves ahead to keep the disk busy through the longest pause of the window thread (a repaint).
    // The owner queues no more than this beyond the oldest move it still reads: their places are reused.
    static constexpr size_t kAhead = 4096;
    // The owner books a batch at a time: waking it for each move would cost the moves' thread.
    static constexpr size_t kBookedAtOnce = 64;
    // The owner's events and cancel keys are seen at least this often while moves are under way.
    static constexpr std::chrono::milliseconds kBookingWait {5};

    MovesAhead();
    ~MovesAhead();
    MovesAhead(const MovesAhead&) = delete;
    MovesAhead& operator=(const MovesAhead&) = delete;

    // The move to fill next, empty, then hand it to the thread.
    Move& Next();
    void Queue();
    // The move queued as the `index`th, from 0.
    Move& At(size_t index) { return m_moves[index % kAhead]; }

    size_t Queued() const { return m_queued.load(std::memory_order_relaxed); }
    // Moves ended, made or failed.
    size_t Done() const { return m_done.load(std::memory_order_acquire); }
    // After a move that failed, the thread waits for this.
    void Resume();
    // No move starts after this but the one in hand: the one under way, else the next one queued. Then the
    // thread ends. A cancel so always makes a run's first item, as one key check after each item would.
    void Stop();
    bool Ended() const { return m_ended.load(std::memory_order_seq_cst); }
    // Waits until a move beyond `done` has ended, the thread is halted, idle or ended, or `limit` has passed.
    void WaitPast(size_t done, std::chrono::milliseconds limit);

private:
    void Work();
    bool CanStart(size_t next) const;

    std::vector<Move> m_moves;
    std::atomic<size_t> m_queued {0};
    std::atomic<size_t> m_done {0};
    std::atomic<bool> m_halted {false};
    std::atomic<bool> m_stopped {false};
    std::atomic<size_t> m_stopAt {SIZE_MAX};  // no move from this one on starts
    std::atomic<bool> m_ended {false};
    // Each side sleeps only after saying so, so the other wakes it only then: a run of moves costs no call
    // into the system beyond its renames.
    std::atomic<bool> m_workerSleeps {false};
    std::atomic<bool> m_ownerSleeps {false};
    std::atomic<size_t> m_ownerWants {0};  // the owner is woken once Done passes it
    std::mutex m_mutex;
    std::condition_variable m_workerWake;
    std::condition_variable m_ownerWake;
    std::thread m_thread;
};
