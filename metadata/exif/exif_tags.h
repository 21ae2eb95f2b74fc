#pragma once

#include <cstdint>

// The TIFF and EXIF tags the JPEG and TIFF readers look at.
enum ExifTag : uint16_t {
    kTagMake = 271,
    kTagModel = 272,
    kTagDateTime = 306,
    kTagSubIfds = 330,
    kTagExposureTime = 33434,
    kTagFNumber = 33437,
    kTagExifIfd = 34665,
    kTagDateTimeOriginal = 36867,
    kTagDateTimeDigitized = 36868,
    kTagShutterSpeed = 37377,
    kTagApertureValue = 37378,
    kTagExposureBias = 37380,
    kTagMaxAperture = 37381,
    kTagFocalLength = 37386,
    kTagUserComment = 37510,
    kTagInteropIfd = 40965,
};
