/*
 * Turns EXIF numbers into fixed-point text through std::to_chars, which ignores the locale; the
 * aperture, exposure, bias and focal-length helpers only pick the decimals or invert the value
 * first.
 */
#include "metadata/exif/exif_number_text.h"

#include <charconv>
#include <cmath>

QString FormatFixedNumber(double value, int decimals)
{
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(text, result.ptr - text);
}

QString FormatApertureText(double fNumber)
{
    return FormatFixedNumber(fNumber, fNumber == std::floor(fNumber) ? 0 : 1);
}

QString FormatExposureText(double exposureSeconds)
{
    // An exposure of 0.004 s gives 1/0.004 = "250".
    return FormatFixedNumber(exposureSeconds == 0 ? 0.0 : 1.0 / exposureSeconds, 0);
}

QString FormatExposureBiasText(double bias)
{
    return FormatFixedNumber(bias, 3);
}

QString FormatFocalLengthText(double focalLength)
{
    return FormatFixedNumber(focalLength, 0);
}
