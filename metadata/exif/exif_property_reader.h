#pragma once

#include "metadata/exif/exif_property_set.h"

#include <QString>

#include <cstdint>

inline constexpr int32_t kExifFileNotFound = static_cast<int32_t>(0x80030002u);  // STG_E_FILENOTFOUND
inline constexpr int32_t kExifNoData = static_cast<int32_t>(0x80030006u);  // STG_E_INVALIDHANDLE

// Reads the "exif:" values of a JPEG or TIFF image. 0 on success; kExifFileNotFound when the file cannot
// be opened as a regular file; kExifNoData when it holds neither EXIF nor XMP data (the set is then left
// as it was). With `useCache`, a set cached for the same file (same device, inode, size and modification
// time) is returned without parsing the file again.
int32_t ReadExifProperties(const QString& path, ExifPropertySet& set, bool useCache);

// Empties the process's EXIF cache, oldest entry first.
void ClearExifCache();
