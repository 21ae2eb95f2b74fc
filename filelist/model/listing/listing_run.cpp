#include "listing_run.h"

#include "script/script_isolate_table.h"

#include <QCoreApplication>

const QEvent::Type ListingEvent::kType = QEvent::Type(QEvent::registerEventType());

void ListingRun::Cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancel = true;
    if (m_scriptSlot >= 0)
        CancelScriptIsolate(m_scriptSlot);
}

void ListingRun::SetScriptSlot(int slot)
{
    // Under the lock, so that a cancel never hits a slot that another thread took over meanwhile.
    const std::lock_guard lock(m_mutex);
    m_scriptSlot = slot;
    if (slot >= 0 && m_cancel)
        CancelScriptIsolate(slot);
}

void ListingRun::Post(ListingEvent::Kind kind, const QString& text)
{
    auto* event = new ListingEvent(kind, m_generation);
    event->text = text;
    Post(event);
}

void ListingRun::Post(ListingEvent* event)
{
    const std::lock_guard lock(m_mutex);
    if (m_receiver)
        QCoreApplication::postEvent(m_receiver, event);
    else
        delete event;
}

void ListingRun::StopListening()
{
    const std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
}

void ListingRun::MarkEnded()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_endedSignal.notify_all();
}

bool ListingRun::WaitEnded(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_endedSignal.wait_for(lock, limit, [this] { return m_ended; });
}
