// A renaming script compiled once and run for 100,000 items, as a preview of a large folder does.
// Reports items per second and the isolate's heap after the batch (it must not grow with the item count).
// The reference, measured in the same run: node running the same three lines as a plain function over the
// same names, once with the name as one literal and once as a new string per item, as the host hands it.
// Both sides count the processor time of the whole process (V8's helper threads included), and the last
// lines put the figures side by side.
#include "script/script_batch.h"
#include "script/script_engine.h"
#include "script/script_run.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include <v8-isolate.h>
#include <v8-statistics.h>

namespace {

constexpr int kItems = 100'000;
// The host may take at most this multiple of node's processor time for the same items.
constexpr double kReferenceRatio = 1.5;

// Processor milliseconds per 100,000 items, by benchmark, for the closing comparison.
std::map<std::string, double> g_cpuMs;

double ProcessCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

const QString kScript = QStringLiteral("var parts = name.split('_');\n"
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
    const double cpuBefore = ProcessCpuMs();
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
    g_cpuMs["script"] = (ProcessCpuMs() - cpuBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["heap_MB_after"] = HeapMegabytes();
}

BENCHMARK(RenameScriptBatch)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// One node process per iteration; node times its own loop, so its start-up is not counted. It prints the
// wall and processor milliseconds of its loop.
const char* const kNodeProgram = R"(
let newName;
function rename(name, counter) {
var parts = name.split('_');
newName = parts.reverse().join('-') + '_' + counter;
return true;
}
const fresh = process.argv[1] === 'fresh';
const names = [];
for (let i = 0; i < 100000; ++i)
  names.push(fresh ? Buffer.from('holiday_beach_2024').toString() : 'holiday_beach_2024');
const cpu = process.cpuUsage();
const wall = process.hrtime.bigint();
for (let i = 1; i <= 100000; ++i) {
  if (!rename(names[i - 1], i))
    throw new Error('false');
}
const used = process.cpuUsage(cpu);
console.log(Number(process.hrtime.bigint() - wall) / 1e6, (used.user + used.system) / 1e3);
)";

void NodePlainFunction(benchmark::State& state, const char* names)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        state.SkipWithError("node is not installed");
        return;
    }
    double processorMs = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(node, {QStringLiteral("-e"), QString::fromLatin1(kNodeProgram), QString::fromLatin1(names)});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("node failed");
            return;
        }
        const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 2) {
            state.SkipWithError("node printed no times");
            return;
        }
        state.SetIterationTime(figures[0].toDouble() / 1000.0);
        processorMs += figures[1].toDouble();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["node_cpu_ms"] = processorMs / double(state.iterations());
    g_cpuMs[names] = processorMs / double(state.iterations());
}

void PrintComparison()
{
    const auto script = g_cpuMs.find("script");
    if (script == g_cpuMs.end())
        return;
    std::printf("\nProcessor time for %d items:\n  script host %8.1f ms\n", kItems, script->second);
    for (const char* names : {"literal", "fresh"}) {
        const auto node = g_cpuMs.find(names);
        if (node != g_cpuMs.end() && node->second > 0) {
            std::printf("  node, %-7s %6.1f ms   host / node = %.2f (reference %.1f)\n", names, node->second,
                        script->second / node->second, kReferenceRatio);
        }
    }
}

BENCHMARK_CAPTURE(NodePlainFunction, literal_name, "literal")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK_CAPTURE(NodePlainFunction, new_name_string_per_item, "fresh")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    StartScriptEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintComparison();
    benchmark::Shutdown();
    StopScriptEngine();
    return 0;
}
