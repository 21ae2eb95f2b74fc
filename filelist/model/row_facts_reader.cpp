#include "row_facts_reader.h"

#include "listing/parallel_items.h"
#include "metadata/properties/property_date_text.h"

#include <fcntl.h>

#include <thread>

ItemDateAnswer ReadItemDate(IItemDateSource& source, const ListItemData& record)
{
    ItemDateAnswer answer;
    const QString& folder = record.FolderPath();
    const QString path = folder.endsWith(u'/') ? folder + record.name : folder + u'/' + record.name;
    answer.found = source.ReadItemDateText(path, answer.text);
    if (!answer.found) {
        answer.text.clear();
        return answer;
    }
    const std::optional<int64_t> seconds = ParsePropertyDateText(answer.text);
    if (seconds)
        answer.date = QDateTime::fromSecsSinceEpoch(*seconds);
    return answer;
}

void SetItemDate(ListItemData& record, const ItemDateAnswer& answer)
{
    ListItemExtras& extras = record.Extras();
    extras.itemDateLoaded = true;
    extras.itemDateText = answer.text;
    extras.itemDate = answer.date;
}

RowFactsReader::~RowFactsReader()
{
    Cancel();
    std::unique_lock lock(m_mutex);
    m_allEnded.wait(lock, [this] { return m_running == 0; });
}

void RowFactsReader::Cancel()
{
    if (m_cancel)
        *m_cancel = true;
    m_cancel.reset();
}

void RowFactsReader::Run(Job job)
{
    Cancel();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    {
        const std::lock_guard lock(m_mutex);
        ++m_running;
    }
    // At the window's own priority: a read put behind other programs waits for a processor as long as they
    // keep it busy, and meanwhile holds the C library's time zone lock (every local time it makes takes it)
    // that the window's thread needs to show a time. Detached, as only the destructor waits for it.
    std::thread([this, cancel, job = std::move(job)]() mutable {
        {
            const Job run = std::move(job);  // gone, with what it holds, before the end is told
            run(*cancel);
        }
        const std::lock_guard lock(m_mutex);
        --m_running;
        m_allEnded.notify_all();
    }).detach();
}

void RowFactsReader::Start(std::vector<ListItemData> items, Done done)
{
    Run([items = std::move(items), done = std::move(done)](const std::atomic<bool>& cancel) mutable {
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
            ItemWorkers workers(cancel);
            workers.ForEach(probes.size(), [&probes](size_t item) { ReadItemFacts(AT_FDCWD, probes[item]); });
        }
        items.clear();
        if (!cancel.load())
            done(std::move(probes), std::move(items));
    });
}

void RowFactsReader::StartItemDates(std::vector<ListItemData> items, IItemDateSource& source, DatesDone done)
{
    Run([items = std::move(items), &source, done = std::move(done)](const std::atomic<bool>& cancel) mutable {
        std::vector<ItemDateAnswer> answers(items.size());
        {
            ItemWorkers workers(cancel);
            workers.ForEach(items.size(), [&](size_t item) { answers[item] = ReadItemDate(source, items[item]); });
        }
        items.clear();
        if (!cancel.load())
            done(std::move(answers), std::move(items));
    });
}
