#include "metadata/digest/parallel_digest_feeder.h"

// Each chunk passes two barrier phases: the first publishes it, the second reports every digest done.
ParallelDigestFeeder::ParallelDigestFeeder(const std::vector<Digest*>& digests)
    : m_barrier(static_cast<std::ptrdiff_t>(digests.size() + 1))
{
    m_threads.reserve(digests.size());
    for (Digest* digest : digests)
        m_threads.emplace_back(&ParallelDigestFeeder::Work, this, digest);
}

ParallelDigestFeeder::~ParallelDigestFeeder()
{
    Wait();
    m_stopping = true;
    m_barrier.arrive_and_wait();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ParallelDigestFeeder::Start(const uint8_t* data, size_t length)
{
    Wait();
    m_data = data;
    m_length = length;
    m_running = true;
    m_barrier.arrive_and_wait();
}

void ParallelDigestFeeder::Wait()
{
    if (!m_running)
        return;
    m_barrier.arrive_and_wait();
    m_running = false;
}

void ParallelDigestFeeder::Work(Digest* digest)
{
    for (;;) {
        m_barrier.arrive_and_wait();
        if (m_stopping)
            return;
        digest->Add(m_data, m_length);
        m_barrier.arrive_and_wait();
    }
}
