// Digest speed over one large file (1 GiB unless QMK_BENCH_DIGEST_MB says otherwise), each algorithm alone
// and all six in one pass, beside `openssl dgst` for every digest OpenSSL has (MD5, SHA-1, SHA-256 and
// SHA3-256, which also stands beside Keccak-256, the same sponge) and `rhash` with five algorithms on the same
// file. The file is read once before timing so every run reads from the page cache. In memory, each of those
// runs beside OpenSSL's own in this process. The processor time of a file digest counts every thread of this
// process (all six run on threads of their own), a tool's that of its processes; a table at the end sets each
// figure beside its reference from the same run.
#include "bench_file.h"

#include "metadata/digest/crc32_digest.h"
#include "metadata/digest/file_hashes.h"
#include "metadata/digest/keccak_digest.h"
#include "metadata/digest/md5_digest.h"
#include "metadata/digest/sha1_digest.h"
#include "metadata/digest/sha256_digest.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const QString& DigestFile()
{
    static const QString path = [] {
        const char* setting = std::getenv("QMK_BENCH_DIGEST_MB");
        const qint64 megabytes = setting ? std::atoll(setting) : 1024;
        const QString p = BenchFile(QStringLiteral("quillmark-digest-bench.bin"), megabytes << 20);
        FileDigestMap warm;
        QString error;
        ComputeFileHashes(p, QStringLiteral("hash:crc32"), warm, error);
        return p;
    }();
    return path;
}

// User and system time in milliseconds of this process or of its finished children.
double CpuMilliseconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The "cpu_ms" counter: processor time an iteration, the same measure for this process and for a tool.
class CpuCounter {
public:
    CpuCounter(benchmark::State& state, int who) : m_state(state), m_who(who), m_start(CpuMilliseconds(who)) { }
    ~CpuCounter()
    {
        m_state.counters["cpu_ms"] =
            benchmark::Counter(CpuMilliseconds(m_who) - m_start, benchmark::Counter::kAvgIterations);
    }
    CpuCounter(const CpuCounter&) = delete;
    CpuCounter& operator=(const CpuCounter&) = delete;

private:
    benchmark::State& m_state;
    int m_who;
    double m_start;
};

void DigestOneFile(benchmark::State& state, const char* tag)
{
    const QString path = DigestFile();
    const QString tagText = QString::fromLatin1(tag);
    const CpuCounter cpu(state, RUSAGE_SELF);
    for (auto _ : state) {
        FileDigestMap digests;
        QString error;
        if (ComputeFileHashes(path, tagText, digests, error) != kHashOk) {
            state.SkipWithError("digest failed");
            return;
        }
        benchmark::DoNotOptimize(digests);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void RunTool(benchmark::State& state, const char* tool, const char* arguments)
{
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
        state.SkipWithError("tool not installed (apt-get install openssl rhash)");
        return;
    }
    const QString path = DigestFile();
    const QByteArray command = QByteArray(tool) + ' ' + arguments + " '" + path.toLocal8Bit() + "' > /dev/null";
    const CpuCounter cpu(state, RUSAGE_CHILDREN);
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("tool failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// The algorithm alone over a buffer in the cache, without reading a file.
template <typename DigestType> void DigestInMemory(benchmark::State& state)
{
    const QByteArray buffer(1 << 20, '\x5A');
    DigestType digest;
    for (auto _ : state) {
        digest.Add(buffer.constData(), static_cast<size_t>(buffer.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * buffer.size());
}

// The reference in memory: libcrypto's digest over the same buffer (its SHA3-256 also for Keccak-256).
void OpenSslInMemory(benchmark::State& state, const EVP_MD* (*algorithm)())
{
    const QByteArray buffer(1 << 20, '\x5A');
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, algorithm(), nullptr);
    for (auto _ : state) {
        EVP_DigestUpdate(context, buffer.constData(), static_cast<size_t>(buffer.size()));
        benchmark::ClobberMemory();
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * buffer.size());
}

// Wall time and throughput by the wall clock, as the tools' are measured.
void OnFile(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
}

void ByTool(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
}

// The console table as usual, then each of ours beside its reference: wall time, processor time of every
// thread or process, and throughput.
class PairingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto counter = [&](const char* name) {
                const auto found = run.counters.find(name);
                return found == run.counters.end() ? -1.0 : double(found->second);
            };
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double cpuMs = counter("cpu_ms");
            m_figures[run.run_name.function_name] = {run.GetAdjustedRealTime() * toMs,
                                                     cpuMs >= 0 ? cpuMs : run.GetAdjustedCPUTime() * toMs,
                                                     counter("bytes_per_second") / 1e6};
        }
    }

    void PrintPairs() const
    {
        static const char* const kPairs[][2] = {
            {"DigestInMemory<Md5Digest>", "OpenSslInMemory/md5"},
            {"DigestInMemory<Sha1Digest>", "OpenSslInMemory/sha1"},
            {"DigestInMemory<Sha256Digest>", "OpenSslInMemory/sha256"},
            {"DigestInMemory<Sha3Digest>", "OpenSslInMemory/sha3"},
            {"DigestInMemory<KeccakDigest>", "OpenSslInMemory/sha3"},
            {"DigestOneFile/md5", "RunTool/openssl_md5"},
            {"DigestOneFile/sha1", "RunTool/openssl_sha1"},
            {"DigestOneFile/sha256", "RunTool/openssl_sha256"},
            {"DigestOneFile/keccak", "RunTool/openssl_sha3"},
            {"DigestOneFile/sha3", "RunTool/openssl_sha3"},
            {"DigestOneFile/all_six", "RunTool/rhash_five"},
        };
        std::printf("\nms an iteration (a 1 MiB buffer in memory, the whole file on disk); processor time of every "
                    "thread, of the tool's processes\n");
        std::printf("%-30s %-24s %9s %9s %6s %9s %9s %6s %7s %7s\n", "ours", "reference", "wall", "ref wall", "x ref",
                    "cpu", "ref cpu", "x ref", "MB/s", "ref");
        for (const auto& [ours, reference] : kPairs) {
            const auto a = m_figures.find(ours);
            const auto b = m_figures.find(reference);
            if (a == m_figures.end() || b == m_figures.end()) {
                std::printf("%-30s %-24s (not run)\n", ours, reference);
                continue;
            }
            const Figures& x = a->second;
            const Figures& y = b->second;
            std::printf("%-30s %-24s %9.2f %9.2f %6.2f %9.2f %9.2f %6.2f %7.0f %7.0f\n", ours, reference, x.wallMs,
                        y.wallMs, x.wallMs / y.wallMs, x.cpuMs, y.cpuMs, x.cpuMs / y.cpuMs, x.megabytesPerSecond,
                        y.megabytesPerSecond);
        }
    }

private:
    struct Figures {
        double wallMs = 0;
        double cpuMs = 0;
        double megabytesPerSecond = 0;
    };
    std::map<std::string, Figures> m_figures;
};

}  // namespace

BENCHMARK_TEMPLATE(DigestInMemory, Crc32Digest)->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(DigestInMemory, Md5Digest)->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(DigestInMemory, Sha1Digest)->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(DigestInMemory, Sha256Digest)->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(DigestInMemory, KeccakDigest)->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(DigestInMemory, Sha3Digest)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OpenSslInMemory, md5, EVP_md5)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OpenSslInMemory, sha1, EVP_sha1)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OpenSslInMemory, sha256, EVP_sha256)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OpenSslInMemory, sha3, EVP_sha3_256)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(DigestOneFile, crc32, "hash:crc32")->Apply(OnFile);
BENCHMARK_CAPTURE(DigestOneFile, md5, "hash:md5")->Apply(OnFile);
BENCHMARK_CAPTURE(DigestOneFile, sha1, "hash:sha1")->Apply(OnFile);
BENCHMARK_CAPTURE(DigestOneFile, sha256, "hash:sha256")->Apply(OnFile);
BENCHMARK_CAPTURE(DigestOneFile, keccak, "hash:keccak")->Apply(OnFile);
BENCHMARK_CAPTURE(DigestOneFile, sha3, "hash:sha3")->Apply(OnFile);
BENCHMARK_CAPTURE(DigestOneFile, all_six, "")->Apply(OnFile);
BENCHMARK_CAPTURE(RunTool, openssl_md5, "openssl", "dgst -md5")->Apply(ByTool);
BENCHMARK_CAPTURE(RunTool, openssl_sha1, "openssl", "dgst -sha1")->Apply(ByTool);
BENCHMARK_CAPTURE(RunTool, openssl_sha256, "openssl", "dgst -sha256")->Apply(ByTool);
BENCHMARK_CAPTURE(RunTool, openssl_sha3, "openssl", "dgst -sha3-256")->Apply(ByTool);
BENCHMARK_CAPTURE(RunTool, rhash_five, "rhash", "--crc32 --md5 --sha1 --sha256 --sha3-256")->Apply(ByTool);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PairingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintPairs();
    benchmark::Shutdown();
    return 0;
}
