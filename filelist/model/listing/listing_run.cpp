#include "listing_run.h"

#include "script/script_isolate_table.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

ListingRun::ListingRun() : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

ListingRun::~ListingRun()
{
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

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

void ListingRun::Post(ListingReport::Kind kind, const QString& text)
{
    Post(ListingReport {kind, text, {}});
}

void ListingRun::Post(ListingReport report)
{
    bool wasEmpty = false;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_listening)
            return;
        wasEmpty = m_reports.empty();
        m_reports.push_back(std::move(report));
    }
    // One wake-up per batch of reports: the list's thread takes every report there is when it wakes.
    if (wasEmpty && m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
    }
}

std::optional<ListingReport> ListingRun::TakeReport()
{
    const std::lock_guard lock(m_mutex);
    if (m_reports.empty()) {
        // Emptied under the lock, so a report posted after this wakes the list again.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = m_wakeFd >= 0 ? read(m_wakeFd, &count, sizeof count) : 0;
        return std::nullopt;
    }
    std::optional<ListingReport> report(std::move(m_reports.front()));
    m_reports.pop_front();
    return report;
}

void ListingRun::StopListening()
{
    const std::lock_guard lock(m_mutex);
    m_listening = false;
    m_reports.clear();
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
