#pragma once

#include "filelist/model/list_item_data.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// What the listing worker tells the list's thread, in the order it happened.
struct ListingReport {
    enum class Kind { FolderStarted, RowMilestone, Error, Finished };

    Kind kind;
    QString text;  // the folder path, or the error text
    std::vector<std::unique_ptr<ListItemData>> rows;  // Finished: every row, in list order
};

// Shared by the list and its worker, so that a worker the list gave up on never reaches a list that may
// be gone, and its script can be stopped from the list's thread. Reports wait in a queue of the run's own;
// an event counter (WakeFd) becomes readable when the queue stops being empty, so the list's thread can
// watch it with a socket notifier and no Qt object ever crosses between the threads.
class ListingRun {
public:
    ListingRun();
    ~ListingRun();
    ListingRun(const ListingRun&) = delete;
    ListingRun& operator=(const ListingRun&) = delete;

    const std::atomic<bool>& CancelFlag() const { return m_cancel; }

    // Sets the flag and stops the worker's running script.
    void Cancel();
    // The worker's script isolate slot, -1 before it has one and once it is released.
    void SetScriptSlot(int slot);

    void Post(ListingReport::Kind kind, const QString& text = {});
    void Post(ListingReport report);
    // The oldest report not yet taken; also empties the wake-up counter once the queue is empty.
    std::optional<ListingReport> TakeReport();
    int WakeFd() const { return m_wakeFd; }
    // After this the worker's reports are dropped.
    void StopListening();

    void MarkEnded();
    bool WaitEnded(std::chrono::milliseconds limit);

private:
    std::atomic<bool> m_cancel {false};
    std::mutex m_mutex;
    std::condition_variable m_endedSignal;
    bool m_ended = false;
    bool m_listening = true;
    int m_scriptSlot = -1;
    std::deque<ListingReport> m_reports;
    const int m_wakeFd;
};
