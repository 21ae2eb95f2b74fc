// What a favourites file costs: some 300 keys written one by one (each an atomic replace of the
// file) or batched into one save, and read back.
#include "app/core/ini_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kKeys = 300;

QString keyName(int i)
{
    return QStringLiteral("Key %1").arg(i);
}

void writeAll(CINIFile& ini)
{
    for (int i = 0; i < kKeys; ++i)
        ini.WriteString(QStringLiteral("Section %1").arg(i / 20), keyName(i), QStringLiteral("value number %1").arg(i));
}

void WriteKeysOneByOne(benchmark::State& state)
{
    QTemporaryDir dir;
    CINIFile ini;
    ini.SetPath(dir.filePath(QStringLiteral("f.qmk")));
    for (auto _ : state)
        writeAll(ini);
}
BENCHMARK(WriteKeysOneByOne)->Unit(benchmark::kMillisecond);

void WriteKeysBatched(benchmark::State& state)
{
    QTemporaryDir dir;
    CINIFile ini;
    ini.SetPath(dir.filePath(QStringLiteral("f.qmk")));
    for (auto _ : state) {
        ini.BeginUpdate();
        writeAll(ini);
        ini.EndUpdate();
    }
}
BENCHMARK(WriteKeysBatched)->Unit(benchmark::kMillisecond);

void ReadKeys(benchmark::State& state)
{
    QTemporaryDir dir;
    CINIFile ini;
    ini.SetPath(dir.filePath(QStringLiteral("f.qmk")));
    ini.BeginUpdate();
    writeAll(ini);
    ini.EndUpdate();
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i)
            benchmark::DoNotOptimize(ini.GetString(QStringLiteral("Section %1").arg(i / 20), keyName(i), QString()));
    }
}
BENCHMARK(ReadKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
