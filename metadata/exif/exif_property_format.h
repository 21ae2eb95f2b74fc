#pragma once

#include "metadata/exif/exif_field_record.h"
#include "metadata/exif/exif_property_set.h"

// Adds the present values of `record` to the set under their "exif:" keys, in the fixed order of the 67
// keys; a key already in the set keeps its value. Doubles print as "%f" in the C locale.
void AddExifProperties(const ExifFieldRecord& record, ExifPropertySet& set);
