#pragma once

#include "filelist/model/list_item_data.h"
#include "filelist/model/listing/item_probe.h"
#include "platform/thread_mailbox.h"

#include <memory>
#include <optional>
#include <vector>

class CShellListModel;
class QDeadlineTimer;
class RowFactsReader;

// Reads the size, times and attributes that the selected rows lack aside, a block of rows at a time, for a
// preview that uses them: a statx per row on the window's thread would keep it from its events for seconds at a
// million rows, and a file system that stopped answering would hold it. The rows are copied and the answers
// taken in slices of the window's time; the answers come back through a mailbox of their own.
//
// The rows must neither move nor go while it lives, which a preview run guarantees by ending on any such change.
// Dropping it drops the answers still to come; it never waits for a read.
class PreviewFactsRead {
public:
    explicit PreviewFactsRead(RowFactsReader& reader);
    ~PreviewFactsRead();
    PreviewFactsRead(const PreviewFactsRead&) = delete;
    PreviewFactsRead& operator=(const PreviewFactsRead&) = delete;

    // Goes on until the deadline; true once every selected row has its facts.
    bool Advance(CShellListModel& list, const QDeadlineTimer& deadline);

private:
    struct Answer {
        std::vector<ItemProbe> probes;
        std::vector<ListItemData> spent;  // freed here, on the rows' thread
    };
    // Whether the block read is in; takes its answers until the deadline.
    bool TakeBlock(CShellListModel& list, const QDeadlineTimer& deadline);
    void StartBlock(CShellListModel& list, const QDeadlineTimer& deadline);

    RowFactsReader& m_reader;
    const std::shared_ptr<ThreadMailbox<Answer>> m_answers;
    int m_lastRow = -1;  // the last selected row looked at
    bool m_lookedAtAll = false;
    std::vector<int> m_blockRows;  // the rows of the block being read, empty when none is
    std::optional<Answer> m_answer;
    size_t m_taken = 0;
};
