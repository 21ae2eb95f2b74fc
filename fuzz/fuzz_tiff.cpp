// The TIFF and raw reader of the list columns and placeholders.
#include "fuzz_input_file.h"

#include "metadata/exif/tiff_exif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file;
    CTiffExifReader reader;
    if (!reader.Open(file.Hold(data, size)) || !reader.Read())
        return 0;
    (void)reader.GetAperture();
    (void)reader.GetExposure();
    (void)reader.GetExposureBias();
    (void)reader.GetFocalLength();
    (void)reader.GetComment();
    return 0;
}
