/*
 * A worker thread takes queued moves in order from a ring of kAhead slots, reading and restoring
 * folder times around each, while the owner fills slots, queues them and waits on Done. The queued
 * and done counters only grow; a failed move halts the worker until Resume, and Stop sets the
 * index from which nothing starts. Each side sets an atomic flag before it sleeps, and the other
 * takes the mutex to notify only while that flag is set.
 */
#include "engine/rename/moves_ahead.h"

#include "engine/rename/folder_times.h"
#include "platform/fileops/file_operations.h"
#include "platform/fileops/folder_handles.h"

// m_moves is sized before the thread starts, since m_thread is declared after it.
MovesAhead::MovesAhead() : m_moves(kAhead), m_thread([this] { Work(); })
{
}

MovesAhead::~MovesAhead()
{
    // Stop lets only the move in hand run on, so join waits for at most that one.
    Stop();
    m_thread.join();
}

MovesAhead::Move& MovesAhead::Next()
{
    Move& move = m_moves[Queued() % kAhead];
    // The slot is reset so that outputs left by the move that used it kAhead queues ago do not
    // carry over.
    move = Move();
    return move;
}

void MovesAhead::Queue()
{
    m_queued.fetch_add(1, std::memory_order_seq_cst);
    if (m_workerSleeps.load(std::memory_order_seq_cst)) {
        const std::lock_guard lock(m_mutex);
        // Taking the lock makes the notify wait for a worker that has set its flag but not yet
        // slept, so the wake is not lost.
        m_workerWake.notify_one();
    }
}

void MovesAhead::Resume()
{
    const std::lock_guard lock(m_mutex);
    m_halted.store(false, std::memory_order_seq_cst);
    m_workerWake.notify_one();
}

void MovesAhead::Stop()
{
    const std::lock_guard lock(m_mutex);
    if (m_stopped.exchange(true, std::memory_order_seq_cst))
        return;
    m_stopAt.store(m_done.load(std::memory_order_seq_cst) + 1, std::memory_order_seq_cst);
    m_workerWake.notify_one();
}

bool MovesAhead::CanStart(size_t next) const
{
    return !m_halted.load(std::memory_order_seq_cst) && next < m_queued.load(std::memory_order_seq_cst)
           && next < m_stopAt.load(std::memory_order_seq_cst);
}

void MovesAhead::WaitPast(size_t done, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    m_ownerWants.store(done, std::memory_order_seq_cst);
    m_ownerSleeps.store(true, std::memory_order_seq_cst);
    m_ownerWake.wait_for(lock, limit, [&] {
        const size_t now = m_done.load(std::memory_order_seq_cst);
        return now > done || m_halted.load(std::memory_order_seq_cst) || m_ended.load(std::memory_order_seq_cst)
               || now == m_queued.load(std::memory_order_seq_cst);
    });
    m_ownerSleeps.store(false, std::memory_order_seq_cst);
}

void MovesAhead::Work()
{
    FolderHandles folders;
    for (size_t next = 0;;) {
        if (!CanStart(next)) {
            std::unique_lock lock(m_mutex);
            m_workerSleeps.store(true, std::memory_order_seq_cst);
            m_workerWake.wait(lock, [&] { return m_stopped.load() || CanStart(next); });
            m_workerSleeps.store(false, std::memory_order_seq_cst);
            // Being woken with nothing to start means a stop: the thread marks itself ended and
            // wakes the owner.
            if (!CanStart(next)) {
                m_ended.store(true, std::memory_order_seq_cst);
                m_ownerWake.notify_one();
                return;
            }
        }
        Move& move = m_moves[next % kAhead];
        // Handles opened for earlier paths are dropped once those paths have changed.
        if (move.foldersMoved)
            folders.Forget();
        if (!move.readTimeOf.isEmpty())
            move.timeRead = ReadNearestFolderTime(move.readTimeOf);
        move.status = moveItem(move.from, move.to, ExistingTarget::Keep, &folders, &move.copied);
        // Undo's times of a folder go back right after the last change inside it, before the next one.
        if (move.status.ok())
            RestoreFolderTimes(move.restoreTimes);
        const bool halts = !move.status.ok();
        if (halts)
            m_halted.store(true, std::memory_order_seq_cst);
        // Published after the move's outputs are written, so an owner that reads Done past this
        // move sees them.
        m_done.store(++next, std::memory_order_seq_cst);
        if (m_ownerSleeps.load(std::memory_order_seq_cst)
            && (halts || next > m_ownerWants.load(std::memory_order_seq_cst)
                || next == m_queued.load(std::memory_order_seq_cst))) {
            const std::lock_guard lock(m_mutex);
            m_ownerWake.notify_one();
        }
    }
}
