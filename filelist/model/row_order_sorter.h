#pragma once

#include "list_sort_keys.h"
#include "platform/thread_mailbox.h"

#include <QSocketNotifier>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The sort keys of a list's rows, copied on the list's thread, with what the rows were when the copy started;
// the sorter hands them back with their order.
struct RowSortJob {
    RowSortJob(int sortRequest, int reorders, size_t rows, const ListSortSettings& settings)
        : request(sortRequest), reorderCount(reorders), rowCount(rows), keys(settings)
    {
    }
    int request;
    int reorderCount;
    size_t rowCount;
    ListSortKeys keys;
    size_t copied = 0;  // rows whose keys are in
    std::vector<int> order;  // the answer: row indices in sorted order
};

// Orders the keys of one job at a time on a thread of its own and hands each job back, ordered, to the thread
// that gave it. Jobs and answers pass through its own mutex and an event counter, which ThreadSanitizer
// follows; nothing goes through Qt's event queue. A job comes back whole, to be freed on the giving thread: its
// texts share their memory with the rows, whose counts Qt's own code changes where the thread checker cannot
// see. A job given while an older one still waits for the thread takes its place; the older one is freed there
// and then. The thread starts with the first job; destroying the sorter waits for the job under way.
class RowOrderSorter {
public:
    RowOrderSorter();
    ~RowOrderSorter();
    RowOrderSorter(const RowOrderSorter&) = delete;
    RowOrderSorter& operator=(const RowOrderSorter&) = delete;

    // False when the system gave no event counter to wake the receiver with.
    bool IsUsable() const { return m_answers->IsUsable(); }
    // Calls deliver on the receiver's thread whenever ordered jobs wait; once, before the first Sort. The
    // receiver outlives the sorter.
    void Watch(QObject* receiver, std::function<void()> deliver);
    void Sort(std::unique_ptr<RowSortJob> job);
    // The oldest job ordered and not taken yet; null when none waits.
    std::unique_ptr<RowSortJob> TakeOrdered();

private:
    void Serve();

    const std::shared_ptr<ThreadMailbox<std::unique_ptr<RowSortJob>>> m_answers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<RowSortJob> m_waiting;
    bool m_quit = false;
    std::thread m_thread;
    QSocketNotifier* m_notifier = nullptr;  // the receiver's, gone before the event counter closes
};
