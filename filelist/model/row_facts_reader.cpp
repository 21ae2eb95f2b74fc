#include "row_facts_reader.h"

#include "listing/parallel_items.h"

#include <fcntl.h>

RowFactsReader::~RowFactsReader()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void RowFactsReader::Start(std::vector<ItemProbe> probes, Done done)
{
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this, probes = std::move(probes), done = std::move(done)]() mutable {
        {
            // Mostly waits on the disk: a few threads hide the waits.
            ItemWorkers workers(m_cancel);
            workers.ForEach(probes.size(), [&probes](size_t item) { ReadItemFacts(AT_FDCWD, probes[item]); });
        }
        if (!m_cancel.load())
            done(std::move(probes));
    });
}
