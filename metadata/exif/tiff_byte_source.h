#pragma once

#include "metadata/io/regular_file.h"

#include <cstddef>
#include <cstdint>

// The bytes a TIFF structure is read from: an EXIF block in memory or a whole TIFF file.
class TiffByteSource {
public:
    virtual ~TiffByteSource() = default;
    virtual uint64_t Size() const = 0;
    // True only when all `length` bytes lie inside the source and were read.
    virtual bool Read(uint64_t offset, void* out, size_t length) const = 0;

    bool Contains(uint64_t offset, uint64_t length) const { return offset <= Size() && length <= Size() - offset; }
};

class MemoryByteSource final : public TiffByteSource {
public:
    MemoryByteSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) { }
    uint64_t Size() const override { return m_size; }
    bool Read(uint64_t offset, void* out, size_t length) const override;

private:
    const uint8_t* m_data;
    size_t m_size;
};

class FileByteSource final : public TiffByteSource {
public:
    explicit FileByteSource(const RegularFile& file) : m_file(file) { }
    uint64_t Size() const override { return m_file.Size(); }
    bool Read(uint64_t offset, void* out, size_t length) const override;

private:
    const RegularFile& m_file;
};
