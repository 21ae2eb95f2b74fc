#include "shell_list_model.h"

#include "platform/file_attributes.h"

#include <QElapsedTimer>
#include <QTimer>

#include <unordered_set>

namespace {

// Rows whose bits go to the reader at once. The slice's tables stay below the size the allocator maps for
// itself: freeing a mapped block raises its threshold, after which large blocks leave holes among the rows.
constexpr size_t kHiddenSweepSlice = 2'048;
constexpr qint64 kLongestSweepSliceMs = 5;
// How long answers wait while a run holds the rows in place before they try again.
constexpr int kFrozenRowsRetryMs = 50;

}  // namespace

// A listing that leaves hidden items out hands its rows over before their stored hidden bits are read: the
// bits are read in slices of rows on a thread of their own, and the rows found hidden leave the list. The
// records of a slice are trusted only while no row was removed meanwhile; else the slice's answers are dropped
// and the rows looked at again. The look starts again from the top after rows moved or came.
struct CShellListModel::HiddenSweep {
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    size_t cursor = 0;
    int removals = 0;
    int reorders = 0;
    bool reading = false;
    std::vector<ListItemData*> records;
    std::vector<HiddenBitItem> answers;
};

void CShellListModel::StartHiddenSweep()
{
    if (!m_hiddenSweep)
        m_hiddenSweep = std::make_shared<HiddenSweep>();
    m_hiddenSweep->cursor = 0;
    if (!m_hiddenSweep->reading)
        CopyHiddenSlice(m_hiddenSweep);
}

bool CShellListModel::IsHiddenSweepPending() const
{
    return m_hiddenSweep != nullptr;
}

void CShellListModel::CopyHiddenSlice(const std::shared_ptr<HiddenSweep>& sweep)
{
    if (sweep != m_hiddenSweep)
        return;
    std::vector<HiddenBitItem> items;
    items.reserve(kHiddenSweepSlice);
    sweep->records.clear();
    QElapsedTimer slice;
    slice.start();
    bool paused = false;
    for (; sweep->cursor < m_rows.size() && items.size() < kHiddenSweepSlice && !paused; ++sweep->cursor) {
        ListItemData& record = *m_rows[sweep->cursor];
        if (record.hiddenUnknown) {
            sweep->records.push_back(&record);
            items.push_back({record.folder, record.NameBytes()});
        }
        paused = sweep->cursor % 1024 == 1023 && slice.elapsed() >= kLongestSweepSliceMs;
    }
    if (items.empty()) {
        if (sweep->cursor < m_rows.size())
            QMetaObject::invokeMethod(
                this, [this, sweep] { CopyHiddenSlice(sweep); }, Qt::QueuedConnection);
        else
            EndHiddenSweep();
        return;
    }
    sweep->removals = m_removalCount;
    sweep->reorders = m_reorderCount;
    sweep->reading = true;
    // The slice's copies come back with the answers, to be freed here.
    m_hiddenThread.start([this, sweep, items = std::move(items)]() mutable {
        const std::shared_ptr<std::atomic<bool>> cancel = sweep->cancel;
        ReadHiddenBits(items, *cancel, false);
        if (cancel->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, sweep, answers = std::move(items)]() mutable {
                sweep->answers = std::move(answers);
                ApplyHiddenBits(sweep);
            },
            Qt::QueuedConnection);
    });
}

void CShellListModel::ApplyHiddenBits(const std::shared_ptr<HiddenSweep>& sweep)
{
    if (sweep != m_hiddenSweep)
        return;
    if (sweep->removals != m_removalCount) {
        sweep->answers.clear();
        sweep->reading = false;
        sweep->cursor = 0;
        CopyHiddenSlice(sweep);
        return;
    }
    if (m_rowsFrozen) {
        QTimer::singleShot(kFrozenRowsRetryMs, this, [this, sweep] { ApplyHiddenBits(sweep); });
        return;
    }
    std::unordered_set<const ListItemData*> hidden;
    for (size_t item = 0; item < sweep->records.size(); ++item) {
        ListItemData& record = *sweep->records[item];
        record.hiddenUnknown = false;
        if (sweep->answers[item].hidden)
            hidden.insert(&record);
    }
    sweep->answers.clear();
    sweep->reading = false;
    if (sweep->reorders != m_reorderCount)
        sweep->cursor = 0;
    RemoveHiddenRows(hidden);
    QMetaObject::invokeMethod(
        this, [this, sweep] { CopyHiddenSlice(sweep); }, Qt::QueuedConnection);
}

void CShellListModel::RemoveHiddenRows(const std::unordered_set<const ListItemData*>& hidden)
{
    if (hidden.empty())
        return;
    std::vector<char> flags(m_rows.size(), 0);
    for (size_t row = 0; row < m_rows.size(); ++row)
        flags[row] = hidden.count(m_rows[row].get()) != 0 ? 1 : 0;
    RemoveRowsByFlags(flags, int(hidden.size()));
    emit HiddenRowsRemoved();
}

void CShellListModel::FinishHiddenSweep()
{
    if (!m_hiddenSweep)
        return;
    GiveUpHiddenSweep();
    std::vector<ListItemData*> records;
    std::vector<HiddenBitItem> items;
    for (const RowPointer& row : m_rows) {
        if (row->hiddenUnknown) {
            records.push_back(row.get());
            items.push_back({row->folder, row->NameBytes()});
        }
    }
    if (records.empty())
        return;
    const std::atomic<bool> notCancelled {false};
    ReadHiddenBits(items, notCancelled, true);
    std::unordered_set<const ListItemData*> hidden;
    for (size_t item = 0; item < records.size(); ++item) {
        records[item]->hiddenUnknown = false;
        if (items[item].hidden)
            hidden.insert(records[item]);
    }
    RemoveHiddenRows(hidden);
}

void CShellListModel::GiveUpHiddenSweep()
{
    if (m_hiddenSweep)
        m_hiddenSweep->cancel->store(true);
    m_hiddenSweep.reset();
}

void CShellListModel::EndHiddenSweep()
{
    m_hiddenSweep.reset();
    // The reader's thread has gone, its allocator arena with it, before the next listing starts. Only an idle
    // thread is waited for: a read given up may still wait on the disk.
    if (m_hiddenThread.activeThreadCount() == 0)
        m_hiddenThread.waitForDone();
}
