#include "row_disposal.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using Rows = std::vector<std::unique_ptr<ListItemData>>;

// Below this, freeing rows costs less than handing them over.
constexpr size_t kFewestRowsFreedAside = 10'000;

class RowDisposal {
public:
    ~RowDisposal()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Add(Rows rows)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(rows));
            if (!m_thread.joinable())
                m_thread = std::thread(&RowDisposal::Run, this);
        }
        m_wake.notify_one();
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_ending || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            Rows rows = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            rows.clear();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Rows> m_queue;
    bool m_ending = false;
    std::thread m_thread;
};

}  // namespace

void DisposeRows(Rows rows)
{
    if (rows.size() < kFewestRowsFreedAside)
        return;
    static RowDisposal disposal;
    disposal.Add(std::move(rows));
}
