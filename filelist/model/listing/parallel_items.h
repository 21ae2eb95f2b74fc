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

private:
    void HelperLoop();
    void RunShare();

    const std::atomic<bool>& m_cancel;
    std::vector<std::thread> m_helpers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(size_t)>* m_work = nullptr;
    size_t m_count = 0;
    std::atomic<size_t> m_next {0};
    unsigned m_round = 0;
    unsigned m_busyHelpers = 0;
    bool m_quit = false;
};
