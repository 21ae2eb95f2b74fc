// The file list with 100,000 rows: batched insert, select all, sorts, removal, copy as text, the type
// icon of every row, deselecting rows that plan changes, and the memory one row costs. Goals: each step under 300 ms;
// under 400 bytes a row plus its name.
#include "filelist/model/shell_list_model.h"
#include "filelist/shell_list_ctrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

constexpr int kRows = 100000;
constexpr int kBatch = 500;  // the listing hands rows over in batches of this size

struct SyntheticRows {
    CShellPidl folderPidl = PathToPidl(QStringLiteral("/tmp"));
    ListFolderRef folder {new ListFolder(folderPidl, QStringLiteral("tmp"), QStringLiteral("/tmp"), {})};
    std::vector<int> numbers;

    SyntheticRows()
    {
        numbers.resize(kRows);
        std::iota(numbers.begin(), numbers.end(), 0);
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(42));
    }

    std::unique_ptr<ListItemData> Make(int i) const
    {
        auto record = std::make_unique<ListItemData>();
        const QString name = QStringLiteral("IMG_%1.jpg").arg(numbers[size_t(i)]);
        record->folder = folder;
        record->SetName(name);
        record->SetType(QStringLiteral("JPEG image"));
        record->newNameLength = int(name.size());
        record->size = uint64_t(numbers[size_t(i)]) * 1237 % 5000000;
        // Every row its own three times: the worst case for the time texts.
        record->created = 1600000000 + 3 * i;
        record->modified = 1700000000 + 3 * i + 1;
        record->accessed = 1700000000 + 3 * i + 2;
        return record;
    }

    std::vector<std::vector<std::unique_ptr<ListItemData>>> Batches() const
    {
        std::vector<std::vector<std::unique_ptr<ListItemData>>> batches;
        for (int first = 0; first < kRows; first += kBatch) {
            batches.emplace_back();
            batches.back().reserve(kBatch);
            for (int i = first; i < std::min(first + kBatch, kRows); ++i)
                batches.back().push_back(Make(i));
        }
        return batches;
    }

    void Fill(CShellListModel& list) const
    {
        for (auto& batch : Batches())
            list.AppendRows(std::move(batch));
    }
};

const SyntheticRows& Rows()
{
    static const SyntheticRows rows;
    return rows;
}

// The records are the listing's work; this times the list taking them in.
void BM_InsertInBatchesIntoTheView(benchmark::State& state)
{
    CShellListCtrl view;
    view.resize(900, 600);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        auto batches = Rows().Batches();
        view.Model().DeleteAllRows();
        state.ResumeTiming();
        for (auto& batch : batches)
            view.Model().AppendRows(std::move(batch));
        benchmark::DoNotOptimize(view.Model().GetRowCount());
    }
}
BENCHMARK(BM_InsertInBatchesIntoTheView)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SelectAllInTheView(benchmark::State& state)
{
    CShellListCtrl view;
    view.resize(900, 600);
    view.show();
    Rows().Fill(view.Model());
    for (auto _ : state) {
        view.selectAll();
        benchmark::DoNotOptimize(view.Model().GetSelectedCount());
        state.PauseTiming();
        view.Model().SelectAllRows(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAllInTheView)->Unit(benchmark::kMillisecond)->Iterations(5);

void SortBench(benchmark::State& state, int column, bool logical)
{
    CShellListCtrl view;
    view.resize(900, 600);
    view.show();
    Rows().Fill(view.Model());
    view.selectAll();  // the selection travels with the rows
    view.Model().SetLogicalSort(logical);
    bool ascending = true;
    for (auto _ : state) {
        view.Model().SetSortState(column, ascending);
        view.Model().SortItems();
        // A large list is ordered on a thread: the sort ends when its order has reached the rows.
        while (view.Model().IsSorting())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ascending = !ascending;
    }
}

void BM_SortByNameNatural(benchmark::State& state)
{
    SortBench(state, ColName, true);
}
BENCHMARK(BM_SortByNameNatural)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortBySize(benchmark::State& state)
{
    SortBench(state, ColSize, false);
}
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RemoveSelected(benchmark::State& state)
{
    const bool alternate = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<CShellListCtrl>();
        view->resize(900, 600);
        view->show();
        Rows().Fill(view->Model());
        if (alternate) {
            for (int row = 0; row < kRows; row += 2)
                view->Model().SelectRow(row);
        } else {
            view->selectAll();
        }
        state.ResumeTiming();
        view->Model().RemoveSelectedRows();
        benchmark::DoNotOptimize(view->Model().GetRowCount());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveSelected)->Arg(0)->Arg(1)->ArgNames({"every_other"})->Unit(benchmark::kMillisecond)->Iterations(3);

// Goal: 300 ms for 100,000 rows, in the program's time zone set-up.
void BM_CopyMode9Text(benchmark::State& state)
{
    CShellListModel list;
    Rows().Fill(list);
    list.SelectAllRows(true);
    for (auto _ : state) {
        const QString text = list.GetRowsText(9);
        benchmark::DoNotOptimize(text.size());
    }
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_CopyMode9Text)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every row's icon asked once, as a scroll through the whole list would: one theme lookup per type.
void BM_IconOfEveryRow(benchmark::State& state)
{
    CShellListModel list;
    Rows().Fill(list);
    list.SetDisplayIcons(true);
    for (auto _ : state) {
        int icons = 0;
        for (int row = 0; row < kRows; ++row)
            icons += list.data(list.index(row, 0), Qt::DecorationRole).isValid() ? 1 : 0;
        benchmark::DoNotOptimize(icons);
    }
}
BENCHMARK(BM_IconOfEveryRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Select none over rows that all plan a new name: each one drops its plan at once.
void BM_DeselectRowsWithPlans(benchmark::State& state)
{
    CShellListModel list;
    Rows().Fill(list);
    for (auto _ : state) {
        state.PauseTiming();
        list.SelectAllRows(true);
        for (int row = 0; row < kRows; ++row)
            list.SetItemNewName(row, QStringLiteral("new_%1.jpg").arg(row));
        state.ResumeTiming();
        list.SelectAllRows(false);
        benchmark::DoNotOptimize(list.IsItemChanged(0));
    }
}
BENCHMARK(BM_DeselectRowsWithPlans)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoryPerRow(benchmark::State& state)
{
    for (auto _ : state) {
        Rows();
        const size_t before = mallinfo2().uordblks;
        auto list = std::make_unique<CShellListModel>();
        Rows().Fill(*list);
        const size_t rows = mallinfo2().uordblks - before;

        // "The name": its text and the item-ID list that repeats it, measured alone.
        const size_t beforeNames = mallinfo2().uordblks;
        std::vector<std::pair<QString, CShellPidl>> names;
        names.reserve(kRows);
        for (int row = 0; row < kRows; ++row) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(Rows().numbers[size_t(row)]);
            names.emplace_back(name, ConcatPidls(Rows().folderPidl.Get(),
                                                 MakePidlItem(PidlItemKind::PathComponent, name.toUtf8()).Get()));
        }
        const size_t nameBytes = mallinfo2().uordblks - beforeNames - kRows * sizeof(names[0]);
        state.counters["bytes_per_row"] = double(rows) / kRows;
        state.counters["bytes_per_row_without_name"] = double(rows - nameBytes) / kRows;
    }
}
BENCHMARK(BM_MemoryPerRow)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // As the program starts: the C library then reads the zone once, not at every time it converts.
    setenv("TZ", ":/etc/localtime", 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
