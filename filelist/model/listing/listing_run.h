#pragma once

#include "filelist/model/list_item_data.h"

#include <QEvent>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

// What the listing worker hands to the list's thread, in the order it happened.
struct ListingEvent : QEvent {
    enum class Kind { FolderStarted, RowMilestone, Error, Finished };
    static const QEvent::Type kType;

    ListingEvent(Kind kind, quint64 generation) : QEvent(kType), kind(kind), generation(generation) { }

    Kind kind;
    quint64 generation;
    QString text;  // the folder path, or the error text
    std::vector<std::unique_ptr<ListItemData>> rows;  // Finished: every row, in list order
};

// Shared by the list and its worker, so that a worker the list gave up on never reaches a list that may
// be gone, and its script can be stopped from the list's thread.
class ListingRun {
public:
    ListingRun(QObject* receiver, quint64 generation) : m_receiver(receiver), m_generation(generation) { }

    const std::atomic<bool>& CancelFlag() const { return m_cancel; }
    quint64 Generation() const { return m_generation; }

    // Sets the flag and stops the worker's running script.
    void Cancel();
    // The worker's script isolate slot, -1 before it has one and once it is released.
    void SetScriptSlot(int slot);

    void Post(ListingEvent::Kind kind, const QString& text = {});
    void Post(ListingEvent* event);
    // After this nothing more reaches the receiver.
    void StopListening();

    void MarkEnded();
    bool WaitEnded(std::chrono::milliseconds limit);

private:
    std::atomic<bool> m_cancel {false};
    std::mutex m_mutex;
    std::condition_variable m_endedSignal;
    bool m_ended = false;
    int m_scriptSlot = -1;
    QObject* m_receiver;
    const quint64 m_generation;
};
