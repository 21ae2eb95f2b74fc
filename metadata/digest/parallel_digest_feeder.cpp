#include "metadata/digest/parallel_digest_feeder.h"

// A mutex rather than a barrier hands the chunks over: a chunk costs a few lock round trips, and every
// hand-over is one that ThreadSanitizer can follow.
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
        ++m_chunk;
    }
    m_posted.notify_all();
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
    m_posted.notify_all();
}

void ParallelDigestFeeder::Wait()
{
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_busy == 0; });
}

void ParallelDigestFeeder::Work(Digest* digest)
{
    uint64_t taken = 0;
    for (;;) {
        const uint8_t* data = nullptr;
        size_t length = 0;
        {
            std::unique_lock lock(m_mutex);
            m_posted.wait(lock, [&] { return m_chunk != taken; });
            taken = m_chunk;
            if (m_stopping)
                return;
            data = m_data;
            length = m_length;
        }
        digest->Add(data, length);
        const std::lock_guard lock(m_mutex);
        if (--m_busy == 0)
            m_finished.notify_one();
    }
}
