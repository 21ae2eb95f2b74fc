/*
 * Makes a folder level's readers on demand: Get creates the shared block at the first request, and
 * each accessor emplaces its own reader the first time and returns that same instance afterwards.
 */
#include "folder_scan.h"

#include "metadata/exif/jpeg_exif_reader.h"
#include "metadata/exif/tiff_exif_reader.h"
#include "metadata/id3/id3v1_tag.h"

#include <optional>

struct FolderScanReaders::Readers {
    std::optional<CJpegExifReader> jpeg;
    std::optional<CTiffExifReader> tiff;
    std::optional<CID3v1Tag> id3;
};

FolderScanReaders::FolderScanReaders() = default;

// Defaulted here, where Readers is complete, so the unique_ptr can delete it.
FolderScanReaders::~FolderScanReaders() = default;

FolderScanReaders::Readers& FolderScanReaders::Get()
{
    if (!m_readers)
        m_readers = std::make_unique<Readers>();
    return *m_readers;
}

CJpegExifReader& FolderScanReaders::Jpeg()
{
    Readers& readers = Get();
    if (!readers.jpeg)
        readers.jpeg.emplace();
    return *readers.jpeg;
}

CTiffExifReader& FolderScanReaders::Tiff()
{
    Readers& readers = Get();
    if (!readers.tiff)
        readers.tiff.emplace();
    return *readers.tiff;
}

CID3v1Tag& FolderScanReaders::Id3()
{
    Readers& readers = Get();
    if (!readers.id3)
        readers.id3.emplace();
    return *readers.id3;
}
