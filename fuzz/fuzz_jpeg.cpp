// The JPEG header reader of the list columns and placeholders.
#include "fuzz_input_file.h"

#include "metadata/exif/jpeg_exif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file;
    CJpegExifReader reader;
    // An input the reader cannot open ends the run at once; the getters run only after Decode
    // succeeds, their results dropped, so each field's parsing is exercised.
    if (!reader.Open(file.Hold(data, size)))
        return 0;
    if (reader.Decode()) {
        (void)reader.GetAperture();
        (void)reader.GetExposure();
        (void)reader.GetExposureBias();
        (void)reader.GetFocalLength();
        (void)reader.GetCameraMake();
        (void)reader.GetCameraModel();
        (void)reader.GetComment();
    }
    return 0;
}
