#include "metadata/digest/background_digests.h"

#include "metadata/digest/hash_cache.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The reads' niceness: a busy machine gives the window's thread its turns before them.
constexpr int kReadNiceness = 5;

}  // namespace

BackgroundDigests::BackgroundDigests() : m_thread([this] { Work(); })
{
}

BackgroundDigests::~BackgroundDigests()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_cancel.store(true);
    m_wake.notify_all();
    m_thread.join();
}

BackgroundDigests::State BackgroundDigests::Ask(const QString& path)
{
    if (HasCachedDigests(path))
        return State::Ready;
    std::lock_guard lock(m_mutex);
    if (m_dropped.contains(path))
        return State::Cancelled;
    if (m_failed.contains(path))
        return State::Failed;
    if (!m_queued.contains(path)) {
        m_queued.insert(path);
        m_queue.push_back(path);
        m_wake.notify_one();
    }
    return State::Pending;
}

void BackgroundDigests::Cancel()
{
    std::lock_guard lock(m_mutex);
    for (const QString& path : m_queue) {
        m_queued.remove(path);
        m_dropped.insert(path);
    }
    m_queue.clear();
    // What is left is the file under way; it leaves m_queued when its read returns.
    for (const QString& path : std::as_const(m_queued))
        m_dropped.insert(path);
    if (!m_queued.isEmpty())
        m_cancel.store(true);
}

void BackgroundDigests::Forget()
{
    std::lock_guard lock(m_mutex);
    m_dropped.clear();
    m_failed.clear();
}

bool BackgroundDigests::IsBusy() const
{
    std::lock_guard lock(m_mutex);
    return !m_queued.isEmpty();
}

void BackgroundDigests::Work()
{
    // Per thread on Linux, and the digest threads of each read inherit it. A refusal leaves the reads as they are.
    [[maybe_unused]] const int lowered = ::setpriority(PRIO_PROCESS, id_t(::gettid()), kReadNiceness);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        const QString path = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        FileDigestMap digests;
        QString error;
        const int status = GetFileHashCached(path, QString(), digests, error, &m_cancel);
        lock.lock();
        m_queued.remove(path);
        if (status != kHashOk && status != kHashCancelled)
            m_failed.insert(path);
        m_cancel.store(false);  // a cancel stops the read under way only
        m_finished.fetch_add(1);
    }
}
