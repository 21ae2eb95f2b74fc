/*
 * Sorts the keys of one job at a time on a worker thread that the first Sort starts. A newer job
 * replaces one still waiting. Finished jobs are posted to a shared mailbox, and the watching
 * receiver takes them with TakeOrdered.
 */
#include "row_order_sorter.h"

#include <utility>

RowOrderSorter::RowOrderSorter() : m_answers(std::make_shared<ThreadMailbox<std::unique_ptr<RowSortJob>>>())
{
}

RowOrderSorter::~RowOrderSorter()
{
    std::unique_ptr<RowSortJob> unsorted;
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        // A job that never started is moved out under the lock and freed on the destroying thread.
        unsorted = std::move(m_waiting);
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // The mailbox closes only after the join, so no Post can follow the Close.
    m_answers->Close();
    delete m_notifier;
}

void RowOrderSorter::Watch(QObject* receiver, std::function<void()> deliver)
{
    m_notifier = m_answers->Watch(receiver, std::move(deliver));
}

void RowOrderSorter::Sort(std::unique_ptr<RowSortJob> job)
{
    if (!m_thread.joinable())
        m_thread = std::thread(&RowOrderSorter::Serve, this);
    std::unique_ptr<RowSortJob> replaced;
    {
        const std::lock_guard lock(m_mutex);
        // The displaced job leaves scope at the end of Sort and is freed on the caller's thread,
        // outside the lock.
        replaced = std::exchange(m_waiting, std::move(job));
    }
    m_wake.notify_one();
}

std::unique_ptr<RowSortJob> RowOrderSorter::TakeOrdered()
{
    std::optional<std::unique_ptr<RowSortJob>> job = m_answers->Take();
    return job ? std::move(*job) : nullptr;
}

void RowOrderSorter::Serve()
{
    for (;;) {
        std::unique_ptr<RowSortJob> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_waiting; });
            // The quit flag is tested first, so a job still waiting at shutdown is never sorted.
            if (m_quit)
                return;
            job = std::move(m_waiting);
        }
        job->keys.FormKeys();
        job->order = job->keys.SortedOrder();
        m_answers->Post(std::move(job));
    }
}
