#pragma once

#include "list_host_interfaces.h"
#include "list_item_data.h"
#include "listing/item_probe.h"

#include <QDateTime>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// An item's Item Date as its source tells it; an invalid date when the text names none.
struct ItemDateAnswer {
    bool found = false;
    QString text;
    QDateTime date;
};
ItemDateAnswer ReadItemDate(IItemDateSource& source, const ListItemData& record);
void SetItemDate(ListItemData& record, const ItemDateAnswer& answer);

// Reads the size, times and attributes of many items on a thread of its own, so that the first sort of a
// large list on such a column leaves the window free while the disk answers. It touches no row: it reads
// copies, and the caller applies the answers on its own thread. A cancelled read gives no answer; starting
// or cancelling a read never waits for one given up, which may still wait on a slow disk. Destroying the
// reader cancels the running read and waits for every read to end.
//
// The reader frees no large block: unmapping one holds the process's memory map while the reader waits for
// a processor, and a window thread that maps or unmaps meanwhile waits with it. The copies come back with
// the answers, emptied, for the caller to free on its own thread; done should keep nothing of the caller's
// past its call, which the caller frees there too.
class RowFactsReader {
public:
    using Done = std::function<void(std::vector<ItemProbe>, std::vector<ListItemData> spent)>;
    using DatesDone = std::function<void(std::vector<ItemDateAnswer>, std::vector<ListItemData> spent)>;

    RowFactsReader() = default;
    ~RowFactsReader();
    RowFactsReader(const RowFactsReader&) = delete;
    RowFactsReader& operator=(const RowFactsReader&) = delete;

    // Calls done with the answers, in the order of the items, on the reader's thread; cancels the read
    // running, if any.
    void Start(std::vector<ListItemData> items, Done done);
    // The same for the Item Dates, from a source that answers on any thread.
    void StartItemDates(std::vector<ListItemData> items, IItemDateSource& source, DatesDone done);
    // The running read, if any, stops handing out items and gives no answer.
    void Cancel();

private:
    using Job = std::function<void(const std::atomic<bool>& cancel)>;
    void Run(Job job);

    std::shared_ptr<std::atomic<bool>> m_cancel;  // the latest read's
    std::mutex m_mutex;
    std::condition_variable m_allEnded;
    int m_running = 0;
};
