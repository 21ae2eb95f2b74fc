#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few helper threads, kept for one listing, that share out the items of a folder with the thread that
// lists. The work is mostly waiting on the file system, which a few threads hide; more would only crowd
// a machine that the window and other programs share.
class ItemWorkers {
public:
    explicit ItemWorkers(const std::atomic<bool>& cancel);
    ~ItemWorkers();
    ItemWorkers(const ItemWorkers&) = delete;
    ItemWorkers& operator=(const ItemWorkers&) = delete;

    // Runs work(i) for every i below count and returns when all have run; stops handing out items once
    // the cancel flag is set. Small folders run on the calling thread alone.
    void ForEach(size_t count, const std::function<void(size_t)>& work);
    // The same in two steps, so that the calling thread does other work while the helpers run: Start hands the
    // items to the helpers and returns at once (finishing a batch started before); Finish takes part in what is
    // left and returns when all have run. Small batches run on the calling thread alone, in Finish.
    void Start(size_t count, std::function<void(size_t)> work);
    void Finish();

private:
    void HelperLoop();
    void RunShare();

    const std::atomic<bool>& m_cancel;
    std::vector<std::thread> m_helpers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void(size_t)> m_work;
    size_t m_count = 0;
    bool m_started = false;
    bool m_shared = false;
    std::atomic<size_t> m_next {0};
    unsigned m_round = 0;
    unsigned m_busyHelpers = 0;
    bool m_quit = false;
};
