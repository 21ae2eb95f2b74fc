// The "exif:" property set: EXIF directories of a JPEG or TIFF file and its XMP packet.
#include "fuzz_input_file.h"

#include "metadata/exif/exif_property_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file;
    ExifPropertySet set;
    ReadExifProperties(file.Hold(data, size), set, false);
    return 0;
}
