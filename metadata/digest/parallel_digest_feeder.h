#pragma once

#include "metadata/digest/digest.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Runs each digest on a thread of its own over the same chunks, so several algorithms cost about as much
// as the slowest one. Every digest sees the chunks in order, so the results equal a sequential run.
// Start hands a chunk to all threads and returns at once; the caller may read the next chunk into another
// buffer, then calls Wait before touching this chunk's buffer again or starting the next one.
class ParallelDigestFeeder {
public:
    explicit ParallelDigestFeeder(const std::vector<Digest*>& digests);
    ~ParallelDigestFeeder();
    ParallelDigestFeeder(const ParallelDigestFeeder&) = delete;
    ParallelDigestFeeder& operator=(const ParallelDigestFeeder&) = delete;

    void Start(const uint8_t* data, size_t length);
    void Wait();

private:
    void Work(Digest* digest);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_chunk = 0;  // counts the chunks handed out; a thread compares it with the last one it took
    size_t m_busy = 0;  // digests still working on the current chunk
    const uint8_t* m_data = nullptr;
    size_t m_length = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
