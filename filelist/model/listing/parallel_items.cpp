#include "parallel_items.h"

#include <algorithm>

#include <sched.h>

namespace {

constexpr unsigned kMostHelpers = 3;
constexpr size_t kSmallestSharedFolder = 256;
constexpr size_t kItemsPerClaim = 32;

// Helpers beside the calling thread: half the machine's processors less one, and no more than the process may run
// on less one, so that the window keeps a processor of its own when the program is held to a few.
unsigned HelperCount()
{
    unsigned helpers = std::min(kMostHelpers, std::max(1u, std::thread::hardware_concurrency() / 2) - 1);
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (::sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 0)
        helpers = std::min(helpers, unsigned(CPU_COUNT(&usable)) - 1);
    return helpers;
}

}  // namespace

ItemWorkers::ItemWorkers(const std::atomic<bool>& cancel) : m_cancel(cancel)
{
}

ItemWorkers::~ItemWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void ItemWorkers::RunShare()
{
    for (;;) {
        const size_t first = m_next.fetch_add(kItemsPerClaim);
        if (first >= m_count || m_cancel.load(std::memory_order_relaxed))
            return;
        for (size_t item = first; item < std::min(m_count, first + kItemsPerClaim); ++item)
            m_work(item);
    }
}

void ItemWorkers::HelperLoop()
{
    unsigned seenRound = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_quit || m_round != seenRound; });
            if (m_quit)
                return;
            seenRound = m_round;
        }
        RunShare();
        {
            const std::lock_guard lock(m_mutex);
            --m_busyHelpers;
        }
        m_done.notify_one();
    }
}

void ItemWorkers::ForEach(size_t count, const std::function<void(size_t)>& work)
{
    Start(count, work);
    Finish();
}

void ItemWorkers::Start(size_t count, std::function<void(size_t)> work)
{
    Finish();
    m_started = true;
    m_shared = count >= kSmallestSharedFolder;
    if (m_shared && m_helpers.empty()) {
        const unsigned helpers = HelperCount();
        for (unsigned helper = 0; helper < helpers; ++helper)
            m_helpers.emplace_back(&ItemWorkers::HelperLoop, this);
    }
    {
        // Under the lock: the helpers read the work once they see the new round.
        const std::lock_guard lock(m_mutex);
        m_work = std::move(work);
        m_count = count;
        m_next = 0;
        if (m_shared) {
            m_busyHelpers = unsigned(m_helpers.size());
            ++m_round;
        }
    }
    if (m_shared)
        m_wake.notify_all();
}

void ItemWorkers::Finish()
{
    if (!m_started)
        return;
    m_started = false;
    if (!m_shared) {
        for (size_t item = 0; item < m_count && !m_cancel.load(std::memory_order_relaxed); ++item)
            m_work(item);
        return;
    }
    RunShare();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_busyHelpers == 0; });
}
