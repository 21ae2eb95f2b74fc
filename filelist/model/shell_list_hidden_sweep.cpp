#include "shell_list_hidden_sweep.h"
#include "shell_list_model.h"

#include <QElapsedTimer>

#include <algorithm>
#include <unordered_set>

namespace {

// Rows whose bits go to the reader at once. The slice's tables stay below the size the allocator maps for
// itself: freeing a mapped block raises its threshold, after which large blocks leave holes among the rows.
constexpr size_t kHiddenSweepSlice = 2'048;
constexpr qint64 kLongestSweepSliceMs = 5;
// How long answers wait while a run holds the rows in place before they try again.
constexpr int kFrozenRowsRetryMs = 50;

}  // namespace

void CShellListModel::StartHiddenSweep()
{
    if (!m_hiddenSweep)
        m_hiddenSweep = std::make_unique<HiddenSweep>();
    m_hiddenSweep->cursor = 0;
    // Without a way to hand the answers back, the rows are read at once.
    if (!m_hiddenReader.IsUsable())
        FinishHiddenSweep();
    else if (!m_hiddenSweep->reading)
        CopyHiddenSlice();
}

void CShellListModel::ReadHiddenBitsNow()
{
    if (!m_hiddenSweep)
        m_hiddenSweep = std::make_unique<HiddenSweep>();
    FinishHiddenSweep();
}

bool CShellListModel::IsHiddenSweepPending() const
{
    return m_hiddenSweep != nullptr;
}

void CShellListModel::ContinueHiddenSweep()
{
    if (!m_hiddenSweep)
        return;
    if (m_hiddenSweep->answers)
        ApplyHiddenBits();
    else if (!m_hiddenSweep->reading)
        CopyHiddenSlice();
}

void CShellListModel::CopyHiddenSlice()
{
    HiddenSweep& sweep = *m_hiddenSweep;
    std::vector<HiddenBitItem> items;
    items.reserve(kHiddenSweepSlice);
    sweep.records.clear();
    sweep.rows.clear();
    QElapsedTimer slice;
    slice.start();
    bool paused = false;
    for (; sweep.cursor < m_rows.size() && items.size() < kHiddenSweepSlice && !paused; ++sweep.cursor) {
        ListItemData& record = *m_rows[sweep.cursor];
        if (record.hiddenUnknown) {
            sweep.records.push_back(&record);
            sweep.rows.push_back(sweep.cursor);
            items.push_back(HiddenBitItem::Of(record));
        }
        paused = sweep.cursor % 1024 == 1023 && slice.elapsed() >= kLongestSweepSliceMs;
    }
    if (!items.empty()) {
        sweep.removals = m_removalCount;
        sweep.reorders = m_reorderCount;
        sweep.reading = true;
        m_hiddenReader.Read(std::move(items));
    } else if (sweep.cursor < m_rows.size()) {
        m_hiddenSweepTurn.start(0);
    } else {
        EndHiddenSweep();
    }
}

void CShellListModel::TakeHiddenBits()
{
    while (std::optional<std::vector<HiddenBitItem>> answers = m_hiddenReader.TakeAnswers()) {
        if (m_hiddenSweep && m_hiddenSweep->reading && !m_hiddenSweep->answers) {
            m_hiddenSweep->answers = std::move(answers);
            ApplyHiddenBits();
        }
    }
}

void CShellListModel::ApplyHiddenBits()
{
    HiddenSweep& sweep = *m_hiddenSweep;
    if (sweep.removals != m_removalCount) {
        sweep.answers.reset();
        sweep.reading = false;
        sweep.cursor = 0;
        CopyHiddenSlice();
        return;
    }
    if (m_rowsFrozen) {
        m_hiddenSweepTurn.start(kFrozenRowsRetryMs);
        return;
    }
    std::vector<const ListItemData*> hidden;
    std::vector<size_t> hiddenRows;
    for (size_t item = 0; item < sweep.records.size(); ++item) {
        sweep.records[item]->hiddenUnknown = false;
        if ((*sweep.answers)[item].hidden) {
            hidden.push_back(sweep.records[item]);
            hiddenRows.push_back(sweep.rows[item]);
        }
    }
    sweep.answers.reset();
    sweep.reading = false;
    if (sweep.reorders != m_reorderCount)
        sweep.cursor = 0;
    // Before the removal, which ends the sweep when it takes every row.
    m_hiddenSweepTurn.start(0);
    RemoveHiddenRows(hidden, hiddenRows);
}

void CShellListModel::RemoveHiddenRows(const std::vector<const ListItemData*>& hidden, const std::vector<size_t>& rows)
{
    if (hidden.empty())
        return;
    std::vector<char> flags(m_rows.size(), 0);
    // Rows that came or moved since the records were found are looked for.
    const bool inPlace =
        std::equal(hidden.begin(), hidden.end(), rows.begin(), [this](const ListItemData* record, size_t row) {
            return row < m_rows.size() && m_rows[row].get() == record;
        });
    if (inPlace) {
        for (const size_t row : rows)
            flags[row] = 1;
    } else {
        const std::unordered_set<const ListItemData*> lookedFor(hidden.begin(), hidden.end());
        for (size_t row = 0; row < m_rows.size(); ++row)
            flags[row] = lookedFor.count(m_rows[row].get()) != 0 ? 1 : 0;
    }
    RemoveRowsByFlags(flags, int(hidden.size()));
    emit HiddenRowsRemoved();
}

void CShellListModel::FinishHiddenSweep()
{
    if (!m_hiddenSweep)
        return;
    EndHiddenSweep();
    std::vector<ListItemData*> records;
    std::vector<size_t> rows;
    std::vector<HiddenBitItem> items;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        ListItemData& record = *m_rows[row];
        if (record.hiddenUnknown) {
            records.push_back(&record);
            rows.push_back(row);
            items.push_back(HiddenBitItem::Of(record));
        }
    }
    const std::atomic<bool> notCancelled {false};
    ReadHiddenBits(items, notCancelled, true);
    std::vector<const ListItemData*> hidden;
    std::vector<size_t> hiddenRows;
    for (size_t item = 0; item < records.size(); ++item) {
        records[item]->hiddenUnknown = false;
        if (items[item].hidden) {
            hidden.push_back(records[item]);
            hiddenRows.push_back(rows[item]);
        }
    }
    RemoveHiddenRows(hidden, hiddenRows);
}

void CShellListModel::EndHiddenSweep()
{
    // The reader's thread ends with the sweep, its allocator arena with it, so the next listing takes back the
    // memory this one freed.
    m_hiddenReader.Stop();
    m_hiddenSweepTurn.stop();
    m_hiddenSweep.reset();
}
