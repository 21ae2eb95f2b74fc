/*
 * Every read first checks that the whole range lies inside the source; memory is then copied, and
 * the file is read at that offset.
 */
#include "metadata/exif/tiff_byte_source.h"

#include <cstring>

bool MemoryByteSource::Read(uint64_t offset, void* out, size_t length) const
{
    if (!Contains(offset, length))
        return false;
    if (length > 0)
        std::memcpy(out, m_data + offset, length);
    return true;
}

bool FileByteSource::Read(uint64_t offset, void* out, size_t length) const
{
    return Contains(offset, length) && m_file.ReadExactAt(offset, out, length);
}
