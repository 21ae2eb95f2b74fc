#include "row_facts_reader.h"

#include "listing/parallel_items.h"
#include "metadata/properties/property_date_text.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kReaderNice = 19;

}  // namespace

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
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void RowFactsReader::Run(std::function<void()> job)
{
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([job = std::move(job)] {
        // The window's thread goes first: within this program's share of the processors a read that a sort
        // waits for would otherwise take turns with it, and the helpers it starts inherit the same place.
        ::setpriority(PRIO_PROCESS, pid_t(::gettid()), kReaderNice);
        job();
    });
}

void RowFactsReader::Start(std::vector<ListItemData> items, Done done)
{
    Run([this, items = std::move(items), done = std::move(done)]() mutable {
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
        items.clear();
        if (!m_cancel.load())
            done(std::move(probes), std::move(items));
    });
}

void RowFactsReader::StartItemDates(std::vector<ListItemData> items, IItemDateSource& source, DatesDone done)
{
    Run([this, items = std::move(items), &source, done = std::move(done)]() mutable {
        std::vector<ItemDateAnswer> answers(items.size());
        {
            ItemWorkers workers(m_cancel);
            workers.ForEach(items.size(), [&](size_t item) { answers[item] = ReadItemDate(source, items[item]); });
        }
        items.clear();
        if (!m_cancel.load())
            done(std::move(answers), std::move(items));
    });
}
