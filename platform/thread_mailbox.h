#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// The event counter behind ThreadMailbox (Linux eventfd); -1 when none could be made.
namespace wake_counter {
int Open();
void Close(int fd);
void Signal(int fd);
void Drain(int fd);
}  // namespace wake_counter

// Hands values from worker threads to the thread of a QObject, in order. Values wait in a queue under a
// mutex; an event counter becomes readable when the queue stops being empty and a socket notifier on the
// receiving thread reacts to it. No Qt object is built on one thread and read on the other, so the hand-over
// is one that ThreadSanitizer can follow even though Qt's own event queue is hidden from it.
// Shared between the threads (a worker may outlive the receiver): hold it in a shared_ptr.
template <typename T> class ThreadMailbox {
public:
    ThreadMailbox() : m_wakeFd(wake_counter::Open()) { }
    ~ThreadMailbox() { wake_counter::Close(m_wakeFd); }
    ThreadMailbox(const ThreadMailbox&) = delete;
    ThreadMailbox& operator=(const ThreadMailbox&) = delete;

    // False when the system had no event counter to give (errno says why); such a mailbox wakes nobody.
    bool IsUsable() const { return m_wakeFd >= 0; }

    // Any thread. Dropped once the mailbox is closed.
    void Post(T value)
    {
        bool wasEmpty = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_closed)
                return;
            wasEmpty = m_values.empty();
            m_values.push_back(std::move(value));
        }
        // One wake-up per run of values: the receiver takes all there are when it wakes.
        if (wasEmpty)
            wake_counter::Signal(m_wakeFd);
    }

    // The receiving thread: the oldest value not yet taken.
    std::optional<T> Take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_values.empty()) {
            // Reset under the lock, so a value posted after this wakes the receiver again.
            wake_counter::Drain(m_wakeFd);
            return std::nullopt;
        }
        std::optional<T> value(std::move(m_values.front()));
        m_values.pop_front();
        return value;
    }

    // Calls deliver on the receiver's thread whenever values arrive; the notifier belongs to the receiver.
    QSocketNotifier* Watch(QObject* receiver, std::function<void()> deliver) const
    {
        auto* notifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, receiver);
        QObject::connect(notifier, &QSocketNotifier::activated, receiver, std::move(deliver));
        return notifier;
    }

    // Drops what waits and everything posted later.
    void Close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_values.clear();
    }

private:
    std::mutex m_mutex;
    std::deque<T> m_values;
    bool m_closed = false;
    const int m_wakeFd;
};
