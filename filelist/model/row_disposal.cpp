#include "row_disposal.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <malloc.h>
#include <mutex>
#include <new>
#include <thread>

namespace {

using Rows = std::vector<std::unique_ptr<ListItemData>>;

// Rows, freed in steps, or one value of another kind.
struct Disposable {
    Rows rows;
    std::shared_ptr<void> held;
};

// Below this, freeing rows costs less than handing them over.
constexpr size_t kFewestRowsFreedAside = 10'000;
constexpr size_t kRowsFreedPerStep = 4'096;

// Volatile, so that the store at exit stays for a leak checker to find the rows through.
std::deque<Disposable>* volatile g_rowsLeftAtExit = nullptr;

class RowDisposal {
public:
    ~RowDisposal()
    {
        m_ending = true;
        {
            // A thread between its test of the flag and its wait sees it once this lock was had.
            const std::lock_guard lock(m_mutex);
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        // A million rows take the allocator seconds, which a closed window's process would spend before it
        // ends and gives up its single-instance lock; the system takes its memory back at once. Kept
        // reachable, they are no leak to a checker.
        g_rowsLeftAtExit = new (std::nothrow) std::deque<Disposable>();
        if (g_rowsLeftAtExit)
            std::move(m_queue.begin(), m_queue.end(), std::back_inserter(*g_rowsLeftAtExit));
    }

    void Add(Disposable disposable)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(disposable));
            StartThread();
        }
        m_wake.notify_one();
    }

    void Trim()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_trimWanted = true;
            StartThread();
        }
        m_wake.notify_one();
    }

private:
    // Under the lock.
    void StartThread()
    {
        if (!m_thread.joinable())
            m_thread = std::thread(&RowDisposal::Run, this);
    }

    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_ending || !m_queue.empty() || m_trimWanted; });
            if (m_ending)
                return;
            if (m_queue.empty()) {
                m_trimWanted = false;
                lock.unlock();
                malloc_trim(0);
                lock.lock();
                continue;
            }
            Disposable& front = m_queue.front();
            lock.unlock();
            Rows& rows = front.rows;
            // From the back in steps, so that the process's end can stop it between two.
            while (!rows.empty() && !m_ending) {
                rows.resize(rows.size() - std::min(rows.size(), kRowsFreedPerStep));
            }
            if (!m_ending)
                front.held.reset();
            lock.lock();
            if (rows.empty() && !front.held)
                m_queue.pop_front();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Disposable> m_queue;  // the front one is being freed, outside the lock
    bool m_trimWanted = false;  // once the rows before are freed
    std::atomic<bool> m_ending {false};
    std::thread m_thread;
};

RowDisposal& Disposal()
{
    static RowDisposal disposal;
    return disposal;
}

}  // namespace

void DisposeRows(Rows rows)
{
    if (rows.size() < kFewestRowsFreedAside)
        return;
    Disposal().Add({std::move(rows), nullptr});
}

void DisposeAside(std::shared_ptr<void> held)
{
    Disposal().Add({Rows(), std::move(held)});
}

void ReturnFreeMemoryAside()
{
    Disposal().Trim();
}
