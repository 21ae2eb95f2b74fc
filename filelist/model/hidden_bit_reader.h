#pragma once

#include "list_item_data.h"
#include "platform/thread_mailbox.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// One row's stored hidden bit: where the item is, and the answer. The name's bytes are made by the reader: a
// copy of the row's texts costs the list's thread less than their encoding.
struct HiddenBitItem {
    static HiddenBitItem Of(const ListItemData& record);
    ListFolderRef folder;
    QString name;
    QByteArray nameBytes {};  // the bytes found on disk when they are not the name's own encoding; else null
    bool hidden = false;
};

// Reads each item's stored hidden bit relative to its folder, opened once for a run of its items, on this
// thread, and with `shareOut` on a few helpers too. An item that cannot be read counts as not hidden, as a
// listing that found it gone would still have listed it.
void ReadHiddenBits(std::vector<HiddenBitItem>& items, const std::atomic<bool>& cancel, bool shareOut);

// Reads the stored hidden bits of slices of items on one thread of its own, one slice at a time, and hands
// each slice back with its answers to the thread that gave it. The slices and answers pass through its own
// mutex and an event counter, which ThreadSanitizer follows; nothing goes through Qt's event queue. Every slice
// given comes back to be freed on the giving thread, answered or not: its texts share their memory with the
// rows, whose counts Qt's own code changes where the thread checker cannot see.
//
// The thread starts with the first slice and ends at Stop(): the allocator arena it used goes with it, and the
// memory freed to that arena is the next listing's again. Stop never waits on the disk: a thread still in a
// read (a share that stopped may hold it) is left to end by itself once the read returns, and its answers are
// dropped when they come. Destroying the reader waits for its thread.
class HiddenBitReader {
public:
    HiddenBitReader();
    ~HiddenBitReader();
    HiddenBitReader(const HiddenBitReader&) = delete;
    HiddenBitReader& operator=(const HiddenBitReader&) = delete;

    // False when the system gave no event counter to wake the receiver with.
    bool IsUsable() const { return m_answers->IsUsable(); }
    // Calls deliver on the receiver's thread whenever answers wait; once, before the first Read. The receiver
    // outlives the reader.
    void Watch(QObject* receiver, std::function<void()> deliver);
    // Queues a slice for the thread, starting the thread if none runs.
    void Read(std::vector<HiddenBitItem> items);
    // The oldest slice read since the thread started, with its answers, if any waits.
    std::optional<std::vector<HiddenBitItem>> TakeAnswers();
    // Drops the slices not read yet and the answers not taken, and ends the thread.
    void Stop();

private:
    struct Answers {
        unsigned thread = 0;  // which thread read them
        std::vector<HiddenBitItem> items;
    };
    struct Shared;
    static void Serve(const std::shared_ptr<Shared>& shared);
    void EndThread(bool waitForRead);

    const std::shared_ptr<ThreadMailbox<Answers>> m_answers;
    std::shared_ptr<Shared> m_shared;  // the running thread's; a new one for each thread
    std::thread m_thread;
    unsigned m_threadCount = 0;
    QSocketNotifier* m_wake = nullptr;  // the receiver's, gone before the event counter closes
};
