#pragma once

#include "filelist/model/list_item_data.h"
#include "platform/thread_mailbox.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

// What the listing worker tells the list's thread, in the order it happened.
struct ListingReport {
    // ClearRows: a drop with Control replaces the rows, once its first item is taken.
    enum class Kind { FolderStarted, Rows, RowMilestone, Error, ClearRows, Finished };

    Kind kind;
    QString text;  // the folder path, or the error text
    int position = 0;  // Rows: the row index of the first
    std::vector<std::unique_ptr<ListItemData>> rows;  // Rows: in list order
    // Finished: the records handed over, in sorted order; empty when the list sorts them itself.
    std::vector<ListItemData*> order;
};

// Joins `rows`, bound for row `position` of the list, to the run waiting to go in at `waitingPosition`, so
// that the joined run goes in as both would have one after the other; false when they do not touch.
bool JoinRowRun(int waitingPosition, std::vector<std::unique_ptr<ListItemData>>& waiting, int position,
                std::vector<std::unique_ptr<ListItemData>>& rows);

// Shared by the list and its worker, so that a worker the list gave up on never reaches a list that may
// be gone, and its script can be stopped from the list's thread.
class ListingRun {
public:
    const std::atomic<bool>& CancelFlag() const { return m_cancel; }

    // Sets the flag and stops the worker's running script.
    void Cancel();
    // The worker's script isolate slot, -1 before it has one and once it is released.
    void SetScriptSlot(int slot);

    void Post(ListingReport::Kind kind, const QString& text = {});
    void PostRows(int position, std::vector<std::unique_ptr<ListItemData>> rows);
    void PostFinished(std::vector<ListItemData*> order);
    // The storage of runs that the list took in goes back to the worker, which fills it again and frees what
    // is left: the list's thread then never frees a block of the worker's heap, whose lock the worker may hold
    // while it waits for a core.
    void GiveBackRowStorage(std::vector<std::unique_ptr<ListItemData>> storage);
    // Empty; with room when some was given back.
    std::vector<std::unique_ptr<ListItemData>> TakeRowStorage();
    // The list's table of rows outgrows its room at once; the worker gets a larger one ready beforehand, its
    // first `touched` places already in memory, so that the list's thread only moves its rows over.
    void AskForRowTable(size_t capacity, size_t touched);
    // On the worker: readies the table asked for, if any.
    void PrepareRowTable();
    // An empty table with room for at least `capacity` rows, or none yet.
    std::vector<std::unique_ptr<ListItemData>> TakeRowTable(size_t capacity);
    // On the worker at its end: a table nobody took is freed there.
    void DropRowTable();
    // The list's thread takes the reports from here; once it gives the run up, it closes it.
    ThreadMailbox<ListingReport>& Reports() { return m_reports; }

    // Called by the worker first: the list tells a worker that runs from one that a file system holds.
    void MarkStarted() { m_worker = ::gettid(); }
    pid_t Worker() const { return m_worker; }
    void MarkEnded();
    bool WaitEnded(std::chrono::milliseconds limit);

private:
    std::atomic<bool> m_cancel {false};
    std::atomic<pid_t> m_worker {0};
    std::mutex m_mutex;
    std::condition_variable m_endedSignal;
    bool m_ended = false;
    int m_scriptSlot = -1;
    std::vector<std::vector<std::unique_ptr<ListItemData>>> m_spareRowStorage;
    size_t m_tableAskedFor = 0;
    size_t m_tableTouched = 0;
    std::vector<std::unique_ptr<ListItemData>> m_readyTable;
    ThreadMailbox<ListingReport> m_reports;
};

// Runs on the worker after each report it posts, while set: tests hold a listing there. Set and clear it
// only while no listing runs.
std::function<void(ListingReport::Kind)>& ListingReportSeam();
