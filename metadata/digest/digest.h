#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The common interface of the file digests. Add may be called any number of times; reading the digest
// leaves the running computation untouched, so more data can follow.
class Digest {
public:
    virtual ~Digest() = default;

    virtual void Reset() = 0;
    virtual void Add(const void* data, size_t length) = 0;
    virtual size_t DigestSize() const = 0;
    // Writes DigestSize() bytes.
    virtual void GetRawDigest(uint8_t* out) const = 0;

    // Lower-case hex of the digest bytes, first byte first.
    QString GetDigestText() const;

    QString Compute(const void* data, size_t length);
    QString Compute(const QByteArray& bytes);
};

QString BytesToLowerHex(const uint8_t* bytes, size_t length);
