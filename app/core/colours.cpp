/*
 * Colour arithmetic on COLORREF values: a weighted brightness, linear moves of each channel toward
 * white or black, and a contrast ratio built from gamma-expanded channels. ReadableOn combines
 * these. It tests the text colour against the background, then moves it toward white or black in
 * tenths until the ratio reaches 4.5.
 */
#include "app/core/colours.h"

#include <algorithm>
#include <cmath>

double ColourLuminance(COLORREF colour)
{
    return 0.30 * ColourRed(colour) / 255.0 + 0.59 * ColourGreen(colour) / 255.0 + 0.11 * ColourBlue(colour) / 255.0;
}

COLORREF LightenColour(COLORREF colour, double factor)
{
    if (!(factor > 0 && factor <= 1))
        return colour;
    // The result is truncated, e.g. channel 100 with factor 0.5 gives 100 + 155 × 0.5 = 177.5, so
    // 177. A factor of 1 gives 255.
    auto lighten = [factor](int channel) { return static_cast<int>(channel + (255 - channel) * factor); };
    return MakeColour(lighten(ColourRed(colour)), lighten(ColourGreen(colour)), lighten(ColourBlue(colour)));
}

COLORREF DarkenColour(COLORREF colour, double factor)
{
    if (!(factor > 0 && factor <= 1))
        return colour;
    auto darken = [factor](int channel) { return static_cast<int>(channel - channel * factor); };
    return MakeColour(darken(ColourRed(colour)), darken(ColourGreen(colour)), darken(ColourBlue(colour)));
}

namespace {

constexpr double kReadableRatio = 4.5;

double LinearChannel(int channel)
{
    const double value = channel / 255.0;
    // The standard sRGB curve: small values are scaled linearly, larger ones follow the 2.4 power.
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(COLORREF colour)
{
    return 0.2126 * LinearChannel(ColourRed(colour)) + 0.7152 * LinearChannel(ColourGreen(colour))
           + 0.0722 * LinearChannel(ColourBlue(colour));
}

}  // namespace

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 terms keep the ratio finite for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ReadableOn(COLORREF text, COLORREF background)
{
    if (ContrastRatio(text, background) >= kReadableRatio)
        return text;
    // Relative luminance below 0.18 counts as dark, which decides whether the text is lightened or
    // darkened.
    const bool darkBackground = RelativeLuminance(background) < 0.18;
    // Tenths toward white or black; at the end of the way the contrast is at its most.
    for (int step = 1; step <= 10; ++step) {
        const double factor = step / 10.0;
        const COLORREF moved = darkBackground ? LightenColour(text, factor) : DarkenColour(text, factor);
        if (ContrastRatio(moved, background) >= kReadableRatio)
            return moved;
    }
    // At step 10 the moved colour is already pure white or black. This returns that end colour
    // even when its ratio stays below 4.5.
    return darkBackground ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0);
}
