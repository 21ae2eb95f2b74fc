#pragma once

#include <QString>

// The texts of the EXIF numbers, independent of the user's locale (a dot as the decimal sign always).

// printf's "%.Nf" in the C locale.
QString FormatFixedNumber(double value, int decimals);

// "8" for a whole F-number, else one decimal: "2.8".
QString FormatApertureText(double fNumber);
// The denominator of 1/x seconds, no decimals; "0" when the time is 0.
QString FormatExposureText(double exposureSeconds);
// Three decimals: "-0.333".
QString FormatExposureBiasText(double bias);
// No decimals.
QString FormatFocalLengthText(double focalLength);
