// The file list with 100,000 rows: batched insert, select all, sorts, removal, copy as text, and the
// memory one row costs. Goals: each step under 300 ms; under 400 bytes a row plus its name.
#include "filelist/model/shell_list_model.h"
#include "filelist/shell_list_ctrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kRows = 100000;
constexpr int kBatch = 500;  // the listing hands rows over in batches of this size

struct SyntheticRows {
    CShellPidl folderPidl = PathToPidl(QStringLiteral("/tmp"));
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
        record->folderPidl = folderPidl;
        record->SetName(name);
        record->itemPidl = ConcatPidls(folderPidl.Get(), MakePidlItem(PidlItemKind::PathComponent, record->NameBytes()).Get());
        record->folderPath = QStringLiteral("/tmp");
        record->folderName = QStringLiteral("tmp");
        record->type = QStringLiteral("JPEG image");
        record->newName = name;
        record->newNameLength = int(name.size());
        record->size = uint64_t(numbers[size_t(i)]) * 1237 % 5000000;
        // Every row its own three times: the worst case for the time texts.
        record->created = 1600000000 + 3 * i;
        record->modified = 1700000000 + 3 * i + 1;
        record->accessed = 1700000000 + 3 * i + 2;
        return record;
    }

    void Fill(CShellListModel& list) const
    {
        for (int first = 0; first < kRows; first += kBatch) {
            std::vector<std::unique_ptr<ListItemData>> batch;
            batch.reserve(kBatch);
            for (int i = first; i < std::min(first + kBatch, kRows); ++i)
                batch.push_back(Make(i));
            list.AppendRows(std::move(batch));
        }
    }
};

const SyntheticRows& Rows()
{
    static const SyntheticRows rows;
    return rows;
}

void BM_InsertInBatchesIntoTheView(benchmark::State& state)
{
    for (auto _ : state) {
        CShellListCtrl view;
        view.resize(900, 600);
        view.show();
        Rows().Fill(view.Model());
        benchmark::DoNotOptimize(view.Model().GetRowCount());
        state.PauseTiming();
        view.Model().DeleteAllRows();
        state.ResumeTiming();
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

void BM_CopyMode9Text(benchmark::State& state)
{
    CShellListModel list;
    Rows().Fill(list);
    list.SelectAllRows(true);
    for (auto _ : state) {
        const QString text = list.GetRowsText(9);
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_CopyMode9Text)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoryPerRow(benchmark::State& state)
{
    for (auto _ : state) {
        Rows();
        const size_t before = mallinfo2().uordblks;
        auto list = std::make_unique<CShellListModel>();
        Rows().Fill(*list);
        const size_t after = mallinfo2().uordblks;
        // "The name" is its text and bytes and the item-ID list that repeats them.
        size_t nameBytes = 0;
        for (int row = 0; row < kRows; ++row) {
            const size_t length = size_t(list->GetItemName(row).size());
            nameBytes += length * 2 + length + (length + 3);
        }
        state.counters["bytes_per_row"] = double(after - before) / kRows;
        state.counters["bytes_per_row_without_name"] = double(after - before - nameBytes) / kRows;
    }
}
BENCHMARK(BM_MemoryPerRow)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
