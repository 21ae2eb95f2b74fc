#include "metadata/digest/parallel_digest_feeder.h"

// A mutex and a condition variable rather than std::barrier: libstdc++ 12's barrier reads its counters
// without ordering that ThreadSanitizer accepts, and a chunk of 1 MiB and up makes the hand-over cost nothing.
ParallelDigestFeeder::ParallelDigestFeeder(const std::vector<Digest*>& digests)
{
    m_threads.reserve(digests.size());
    for (Digest* digest : digests)
        m_threads.emplace_back(&ParallelDigestFeeder::Work, this, digest);
}

ParallelDigestFeeder::~ParallelDigestFeeder()
{
    Wait();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ParallelDigestFeeder::Start(const uint8_t* data, size_t length)
{
    Wait();
    {
        const std::lock_guard lock(m_mutex);
        m_data = data;
        m_length = length;
        m_busy = m_threads.size();
        ++m_chunk;
    }
    m_changed.notify_all();
}

void ParallelDigestFeeder::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_busy == 0; });
}

void ParallelDigestFeeder::Work(Digest* digest)
{
    std::uint64_t taken = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || m_chunk != taken; });
        if (m_stopping)
            return;
        taken = m_chunk;
        const uint8_t* const data = m_data;
        const size_t length = m_length;
        lock.unlock();
        digest->Add(data, length);
        lock.lock();
        if (--m_busy == 0)
            m_changed.notify_all();
    }
}
