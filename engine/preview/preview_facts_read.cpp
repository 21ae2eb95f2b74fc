#include "preview_facts_read.h"

#include "filelist/model/row_facts_reader.h"
#include "filelist/model/shell_list_model.h"

#include <QDeadlineTimer>

namespace {

// Rows read in one go: their copies stay small beside the list, and the reader's few threads hide the waits.
constexpr size_t kBlockRows = 16'384;
// Rows between looks at the deadline.
constexpr size_t kRowsBetweenLooks = 256;

}  // namespace

PreviewFactsRead::PreviewFactsRead(RowFactsReader& reader)
    : m_reader(reader), m_answers(std::make_shared<ThreadMailbox<Answer>>())
{
}

PreviewFactsRead::~PreviewFactsRead()
{
    m_answers->Close();
    if (!m_blockRows.empty())
        m_reader.Cancel();
}

bool PreviewFactsRead::Advance(CShellListModel& list, const QDeadlineTimer& deadline)
{
    while (!deadline.hasExpired()) {
        if (!m_blockRows.empty() && !TakeBlock(list, deadline))
            return false;
        if (m_lookedAtAll)
            return true;
        StartBlock(list, deadline);
    }
    return false;
}

bool PreviewFactsRead::TakeBlock(CShellListModel& list, const QDeadlineTimer& deadline)
{
    if (!m_answer) {
        m_answer = m_answers->Take();
        if (!m_answer)
            return false;
        m_taken = 0;
    }
    for (; m_taken < m_blockRows.size(); ++m_taken) {
        if (m_taken % kRowsBetweenLooks == 0 && m_taken > 0 && deadline.hasExpired())
            return false;
        list.TakeItemFacts(m_blockRows[m_taken], m_answer->probes[m_taken]);
        m_answer->probes[m_taken] = {};  // freed as taken: a block freed whole would hold the window
    }
    m_answer.reset();
    m_blockRows.clear();
    return true;
}

void PreviewFactsRead::StartBlock(CShellListModel& list, const QDeadlineTimer& deadline)
{
    std::vector<ListItemData> copies;
    copies.reserve(kBlockRows);  // the copies never move as the block grows
    size_t looked = 0;
    while (copies.size() < kBlockRows) {
        const int row = list.GetNextSelectedRow(m_lastRow);
        if (row < 0) {
            m_lookedAtAll = true;
            break;
        }
        m_lastRow = row;
        if (list.CopyRowWithUnreadFacts(row, copies))
            m_blockRows.push_back(row);
        if (++looked % kRowsBetweenLooks == 0 && deadline.hasExpired())
            break;
    }
    if (copies.empty())
        return;
    m_reader.Start(std::move(copies),
                   [answers = m_answers](std::vector<ItemProbe> probes, std::vector<ListItemData> spent) {
                       answers->Post({std::move(probes), std::move(spent)});
                   });
}
