// What a favourites file costs: some 300 keys written one by one (each an atomic replace of the
// file) or batched into one save, and read back; a huge file read; many pairs removed and rewritten.
#include "app/core/ini_file.h"
#include "app/settings/preference_set.h"

#include <QFile>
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

QString writeLines(const QTemporaryDir& dir, int lineBreaks)
{
    const QString path = dir.filePath(QStringLiteral("huge.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("[S]\nk=1\n" + QByteArray(lineBreaks, '\n'));
    return path;
}

// A file of 200,000 lines read key by key: one load, then lookups.
void ReadLongFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeLines(dir, 200'000);
    for (auto _ : state) {
        CINIFile ini;
        ini.SetPath(path);
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(ini.GetInt(QStringLiteral("S"), QStringLiteral("k"), 0));
    }
}
BENCHMARK(ReadLongFile)->Unit(benchmark::kMillisecond);

// A file past the million-line limit is refused; further reads must not read it again.
void ReadRefusedHugeFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeLines(dir, 1'100'000);
    for (auto _ : state) {
        CINIFile ini;
        ini.SetPath(path);
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(ini.GetInt(QStringLiteral("S"), QStringLiteral("k"), 0));
    }
}
BENCHMARK(ReadRefusedHugeFile)->Unit(benchmark::kMillisecond);

// A favourites save with 500 translation pairs: the old pairs are removed one by one, then written again.
void RewriteManyPairs(benchmark::State& state)
{
    QTemporaryDir dir;
    CINIFile ini;
    ini.SetPath(dir.filePath(QStringLiteral("pairs.qmk")));
    const auto pairKey = [](int i) { return QStringLiteral("Pair %1").arg(i); };
    for (auto _ : state) {
        ini.BeginUpdate();
        for (int i = 1; i <= 500; ++i)
            ini.DeleteKey(QStringLiteral("Character Translation"), pairKey(i));
        for (int i = 1; i <= 500; ++i)
            ini.WriteString(QStringLiteral("Character Translation"), pairKey(i), QStringLiteral("65=97"));
        ini.EndUpdate();
    }
}
BENCHMARK(RewriteManyPairs)->Unit(benchmark::kMillisecond);

// Start-up with a preferences file of 62.7 MB, just under the reader's limit: every preference is
// read from one reading of the file.
void ReadPreferencesFromLargeFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillmark.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("[Preferences]\nDisplay Icons=0\nSort Column=3\n[Filler]\n");
    const QByteArray line = "Key=" + QByteArray(95, 'v') + '\n';
    while (file.size() < qint64(62.7 * 1024 * 1024))
        file.write(line);
    file.close();
    for (auto _ : state) {
        CINIFile ini;
        ini.SetPath(path);
        benchmark::DoNotOptimize(ReadPreferences(ini));
    }
}
BENCHMARK(ReadPreferencesFromLargeFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
