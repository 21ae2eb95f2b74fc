#include "row_facts_reader.h"

#include "listing/parallel_items.h"

#include <fcntl.h>

RowFactsReader::~RowFactsReader()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void RowFactsReader::Start(std::vector<ListItemData> items, Done done)
{
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this, items = std::move(items), done = std::move(done)] {
        std::vector<ItemProbe> probes(items.size());
        const ListFolder* folder = nullptr;
        QByteArray folderPath;
        for (size_t item = 0; item < items.size(); ++item) {
            if (items[item].folder.get() != folder || !folder) {
                folder = items[item].folder.get();
                folderPath = items[item].FolderPidl().GetNativePath();
            }
            items[item].PrepareFactsProbe(folderPath, probes[item]);
        }
        {
            // Mostly waits on the disk: a few threads hide the waits.
            ItemWorkers workers(m_cancel);
            workers.ForEach(probes.size(), [&probes](size_t item) { ReadItemFacts(AT_FDCWD, probes[item]); });
        }
        if (!m_cancel.load())
            done(std::move(probes));
    });
}
