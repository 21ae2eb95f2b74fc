#pragma once

#include "metadata/exif/exif_field_record.h"
#include "metadata/io/regular_file.h"

// Reads the EXIF directories and the XMP packet of a JPEG or TIFF file into `record`. Returns the record's
// sources: 0 when the file holds neither EXIF nor XMP data.
unsigned ReadExifFields(const RegularFile& file, ExifFieldRecord& record);
