#pragma once

#include <QHash>
#include <QString>

#include <atomic>

// Digest texts of one file, keyed by tag ("hash:md5", ...).
using FileDigestMap = QHash<QString, QString>;

enum FileHashStatus : int {
    kHashOk = 0,
    kHashCannotOpen = 2,
    kHashReadFailed = 3,
    kHashIsFolder = 4,
    kHashNotFound = 5,
    kHashUnknownTag = 6,
    kHashCancelled = 7,  // the read was stopped midway; nothing is stored
    kHashNotCached = 8,  // not read: only the cache was to be asked
};

// The read buffer of one computation.
inline constexpr size_t kHashReadBufferSize = 0xFC000;

// Whether the tag names one of the six digests ("hash:sha2" included; exact case).
bool IsDigestTag(const QString& tag);

// Computes the digest the tag names ("hash:crc32", "hash:md5", "hash:sha1", "hash:sha256" or "hash:sha2",
// "hash:keccak", "hash:sha3"; exact case), or all six for an empty tag, in one read of the file.
// Returns a FileHashStatus; on kHashUnknownTag neither output is touched. `cancel`, when given, is polled
// between reads.
int ComputeFileHashes(const QString& path, const QString& tag, FileDigestMap& digests, QString& error,
                      const std::atomic<bool>* cancel = nullptr);
