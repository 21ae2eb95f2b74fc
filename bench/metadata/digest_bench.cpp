// Digest speed over one large file (1 GiB unless QMK_BENCH_DIGEST_MB says otherwise), each algorithm alone
// and all six in one pass, beside `openssl dgst -sha256`, `openssl dgst -sha3-256` and `rhash` with five
// algorithms on the same file. The file is read once before timing so every run reads from the page cache.
// In memory, SHA3-256 runs beside OpenSSL's own in this process.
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

#include <chrono>
#include <cstdlib>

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

void DigestOneFile(benchmark::State& state, const char* tag)
{
    const QString path = DigestFile();
    const QString tagText = QString::fromLatin1(tag);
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

// The reference for Keccak-256 and SHA3-256: libcrypto's SHA3-256 over the same buffer.
void OpenSslSha3InMemory(benchmark::State& state)
{
    const QByteArray buffer(1 << 20, '\x5A');
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha3_256(), nullptr);
    for (auto _ : state) {
        EVP_DigestUpdate(context, buffer.constData(), static_cast<size_t>(buffer.size()));
        benchmark::ClobberMemory();
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * buffer.size());
}

}  // namespace

BENCHMARK_TEMPLATE(DigestInMemory, Crc32Digest);
BENCHMARK_TEMPLATE(DigestInMemory, Md5Digest);
BENCHMARK_TEMPLATE(DigestInMemory, Sha1Digest);
BENCHMARK_TEMPLATE(DigestInMemory, Sha256Digest);
BENCHMARK_TEMPLATE(DigestInMemory, KeccakDigest);
BENCHMARK_TEMPLATE(DigestInMemory, Sha3Digest);
BENCHMARK(OpenSslSha3InMemory);
BENCHMARK_CAPTURE(DigestOneFile, crc32, "hash:crc32")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(DigestOneFile, md5, "hash:md5")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(DigestOneFile, sha1, "hash:sha1")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(DigestOneFile, sha256, "hash:sha256")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(DigestOneFile, keccak, "hash:keccak")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(DigestOneFile, sha3, "hash:sha3")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(DigestOneFile, all_six, "")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(RunTool, openssl_sha256, "openssl", "dgst -sha256")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK_CAPTURE(RunTool, openssl_sha3, "openssl", "dgst -sha3-256")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK_CAPTURE(RunTool, rhash_five, "rhash", "--crc32 --md5 --sha1 --sha256 --sha3-256")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

BENCHMARK_MAIN();
