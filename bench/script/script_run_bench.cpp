// A renaming script compiled once and run for 100,000 items, as a preview of a large folder does.
// Reports items per second and the isolate's heap after the batch (it must not grow with the item count).
#include "script/script_batch.h"
#include "script/script_engine.h"
#include "script/script_run.h"

#include <benchmark/benchmark.h>

#include <v8-isolate.h>
#include <v8-statistics.h>

namespace {

constexpr int kItems = 100'000;

const QString kScript = QStringLiteral(
    "var parts = name.split('_');\n"
    "newName = parts.reverse().join('-') + '_' + counter;\n"
    "true;\n");

double HeapMegabytes()
{
    v8::HeapStatistics statistics;
    v8::Isolate::GetCurrent()->GetHeapStatistics(&statistics);
    return double(statistics.used_heap_size()) / (1024.0 * 1024.0);
}

void RenameScriptBatch(benchmark::State& state)
{
    const ScriptBatch batch;
    if (!batch.IsReady()) {
        state.SkipWithError(batch.ErrorText().toUtf8().constData());
        return;
    }
    QString error;
    CompiledRenameScript compiled;
    if (!CompileRenameScript(kScript, error, compiled)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    ScriptItemInfo item;
    item.name = QStringLiteral("holiday_beach_2024");
    item.originalName = item.name;
    item.folder = QStringLiteral("/home/user/Pictures");
    item.extension = QStringLiteral(".jpg");
    QString newName, newExt, newLocation;
    for (auto _ : state) {
        for (int i = 1; i <= kItems; ++i) {
            item.counter = i;
            if (!RunRenameScript(kScript, item, newName, newExt, newLocation, error, nullptr, &compiled)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
        }
        benchmark::DoNotOptimize(newName);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["heap_MB_after"] = HeapMegabytes();
}

BENCHMARK(RenameScriptBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    StartScriptEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopScriptEngine();
    return 0;
}
