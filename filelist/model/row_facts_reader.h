#pragma once

#include "list_item_data.h"
#include "listing/item_probe.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Reads the size, times and attributes of many items on a thread of its own, so that the first sort of a
// large list on such a column leaves the window free while the disk answers. It touches no row: it reads
// copies, and the caller applies the answers on its own thread. Destroying the reader cancels a
// running read and waits for it; a cancelled read gives no answer.
class RowFactsReader {
public:
    using Done = std::function<void(std::vector<ItemProbe>)>;

    RowFactsReader() = default;
    ~RowFactsReader();
    RowFactsReader(const RowFactsReader&) = delete;
    RowFactsReader& operator=(const RowFactsReader&) = delete;

    // Calls done with the answers, in the order of the items, on the reader's thread. The caller starts no
    // read before the last one has answered.
    void Start(std::vector<ListItemData> items, Done done);

private:
    std::atomic<bool> m_cancel {false};
    std::thread m_thread;
};
