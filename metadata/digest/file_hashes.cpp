/*
 * Computes one digest of a file, or all six, in a single read. The tag picks entries of
 * kAlgorithms, and MakeDigest builds one object per pick. The file is then read in chunks of
 * kHashReadBufferSize bytes, and every chunk is fed to every running digest. When more than one
 * digest runs over a file larger than one buffer, ParallelDigestFeeder takes the chunks. When both
 * Keccak and SHA3 are picked, only a Keccak sponge is fed, and the SHA3 text is squeezed from it
 * with another padding byte. The cancel flag is polled before each read.
 */
#include "metadata/digest/file_hashes.h"

#include "metadata/digest/crc32_digest.h"
#include "metadata/digest/keccak_digest.h"
#include "metadata/digest/md5_digest.h"
#include "metadata/digest/parallel_digest_feeder.h"
#include "metadata/digest/sha1_digest.h"
#include "metadata/digest/sha256_digest.h"
#include "metadata/io/regular_file.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The order of kAlgorithms matters more than this enum's order, because ComputeFileHashes indexes
// selections by table position.
enum class Algorithm { Crc32, Md5, Sha1, Sha256, Keccak, Sha3 };

// Pairs an algorithm with the exact tag text that selects it and keys its result.
struct AlgorithmInfo {
    Algorithm algorithm;
    QLatin1StringView key;
};

// In the order the digests are fed.
constexpr AlgorithmInfo kAlgorithms[] = {
    {Algorithm::Crc32, QLatin1StringView("hash:crc32")},   {Algorithm::Md5, QLatin1StringView("hash:md5")},
    {Algorithm::Sha1, QLatin1StringView("hash:sha1")},     {Algorithm::Sha256, QLatin1StringView("hash:sha256")},
    {Algorithm::Keccak, QLatin1StringView("hash:keccak")}, {Algorithm::Sha3, QLatin1StringView("hash:sha3")},
};

// An empty tag selects every entry. Otherwise the match is exact and case-sensitive. "hash:sha2"
// selects only the Sha256 entry, so for that tag ComputeFileHashes stores the result under
// "hash:sha256".
bool TagSelects(const QString& tag, const AlgorithmInfo& info)
{
    if (tag.isEmpty())
        return true;
    return tag == info.key || (info.algorithm == Algorithm::Sha256 && tag == QLatin1StringView("hash:sha2"));
}

// Keccak and Sha3 are both built with 256 bits. Each has a 136-byte rate and a 32-byte digest.
std::unique_ptr<Digest> MakeDigest(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Crc32:
        return std::make_unique<Crc32Digest>();
    case Algorithm::Md5:
        return std::make_unique<Md5Digest>();
    case Algorithm::Sha1:
        return std::make_unique<Sha1Digest>();
    case Algorithm::Sha256:
        return std::make_unique<Sha256Digest>();
    case Algorithm::Keccak:
        return std::make_unique<KeccakDigest>(256);
    case Algorithm::Sha3:
        return std::make_unique<Sha3Digest>(256);
    }
    // Reached only for a value outside the enum, since every enumerator returns above.
    return nullptr;
}

enum class FeedResult { Done, ReadFailed, Cancelled };

// A null flag means the computation can never be cancelled. A relaxed load is enough because only
// the flag itself is read, with no data published through it.
bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Each chunk goes to every digest in turn, so all of them see the same bytes in file order. The
// loop ends when ReadNext returns 0 (end of file) or a negative value (read failure).
FeedResult FeedSequentially(RegularFile& file, const std::vector<Digest*>& digests, const std::atomic<bool>* cancel)
{
    std::vector<uint8_t> buffer(kHashReadBufferSize);
    for (;;) {
        // The flag is checked before each read, so a cancel set during a read takes effect one
        // chunk later.
        if (Cancelled(cancel))
            return FeedResult::Cancelled;
        const int64_t n = file.ReadNext(buffer.data(), buffer.size());
        if (n < 0)
            return FeedResult::ReadFailed;
        if (n == 0)
            return FeedResult::Done;
        for (Digest* digest : digests)
            digest->Add(buffer.data(), static_cast<size_t>(n));
    }
}

// Two buffers: the next chunk is read while the digest threads work on the current one.
FeedResult FeedInParallel(RegularFile& file, const std::vector<Digest*>& digests, const std::atomic<bool>* cancel)
{
    // Two buffers let one be refilled while the other may still be in use by the digest threads.
    std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(kHashReadBufferSize),
                                       std::vector<uint8_t>(kHashReadBufferSize)};
    ParallelDigestFeeder feeder(digests);
    // current alternates 0, 1, 0, ..., so every read goes into the buffer that was not handed out
    // last.
    for (int current = 0;; current ^= 1) {
        if (Cancelled(cancel))
            return FeedResult::Cancelled;
        const int64_t n = file.ReadNext(buffers[current].data(), kHashReadBufferSize);
        if (n < 0)
            return FeedResult::ReadFailed;
        if (n == 0)
            return FeedResult::Done;
        // Hands this chunk to every digest through the feeder. The next iteration reads into the
        // other buffer.
        feeder.Start(buffers[current].data(), static_cast<size_t>(n));
    }
}

}  // namespace

// An empty tag is rejected here, although ComputeFileHashes accepts it as "all six".
bool IsDigestTag(const QString& tag)
{
    return !tag.isEmpty()
           && std::any_of(std::begin(kAlgorithms), std::end(kAlgorithms),
                          [&tag](const AlgorithmInfo& info) { return TagSelects(tag, info); });
}

int ComputeFileHashes(const QString& path, const QString& tag, FileDigestMap& digests, QString& error,
                      const std::atomic<bool>* cancel)
{
    // Pointers into kAlgorithms, kept in table order. An empty tag yields all six, and any other
    // accepted tag yields one.
    std::vector<const AlgorithmInfo*> selected;
    for (const AlgorithmInfo& info : kAlgorithms)
        if (TagSelects(tag, info))
            selected.push_back(&info);
    // Returns before the outputs are cleared or the file is opened, so an unknown tag leaves them
    // untouched.
    if (selected.empty())
        return kHashUnknownTag;

    error.clear();
    digests.clear();

    RegularFile file;
    switch (file.Open(path)) {
    case RegularFile::OpenResult::Opened:
        break;
    case RegularFile::OpenResult::NotFound:
        error = QStringLiteral("未找到");
        return kHashNotFound;
    case RegularFile::OpenResult::IsFolder:
        error = QStringLiteral("文件夹");
        return kHashIsFolder;
    case RegularFile::OpenResult::SizeUnknown:
        error = QStringLiteral("无法获得正确的文件大小");
        return kHashCannotOpen;
    case RegularFile::OpenResult::NotRegular:
    case RegularFile::OpenResult::OpenFailed:
        error = QStringLiteral("无法打开文件");
        return kHashCannotOpen;
    }
    // Gives the read-ahead hint before any chunk is read.
    file.AdviseSequential();

    // With both Keccak-256 and SHA3-256 selected, the Keccak sponge alone is fed and gives both digests.
    const bool shareSponge = selected.size() >= 2 && selected[selected.size() - 2]->algorithm == Algorithm::Keccak
                             && selected.back()->algorithm == Algorithm::Sha3;
    // owned keeps the digests alive; running is the plain-pointer view handed to the feeders.
    std::vector<std::unique_ptr<Digest>> owned;
    std::vector<Digest*> running;
    for (const AlgorithmInfo* info : selected) {
        // Sha3 is the last entry in kAlgorithms, so break skips only it. Its result is squeezed
        // from the Keccak sponge later.
        if (shareSponge && info->algorithm == Algorithm::Sha3)
            break;
        owned.push_back(MakeDigest(info->algorithm));
        running.push_back(owned.back().get());
    }

    // Threads pay off only with at least two digests and more than one buffer of data. A
    // one-buffer file is read sequentially.
    const bool worthThreads = running.size() > 1 && file.Size() > kHashReadBufferSize;
    const FeedResult fed =
        worthThreads ? FeedInParallel(file, running, cancel) : FeedSequentially(file, running, cancel);
    // The file is closed before the result is reported, whatever the feed outcome.
    file.Close();
    if (fed == FeedResult::Cancelled)
        return kHashCancelled;
    if (fed == FeedResult::ReadFailed) {
        error = QStringLiteral("读取文件时出错");
        return kHashReadFailed;
    }

    // running[i] was built from selected[i], so the indexes match. When the sponge is shared,
    // running is one element shorter, and Sha3 is left out here.
    for (size_t i = 0; i < running.size(); ++i)
        digests.insert(QString(selected[i]->key), running[i]->GetDigestText());
    if (shareSponge) {
        // The Keccak digest is the last one fed, because Sha3 directly follows it in the table and
        // was skipped.
        const auto* keccak = static_cast<const KeccakDigest*>(running.back());
        digests.insert(QString(selected.back()->key), keccak->GetDigestTextWithPadding(KeccakDigest::kSha3Padding));
    }
    return kHashOk;
}
