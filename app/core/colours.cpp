#include "app/core/colours.h"

double ColourLuminance(COLORREF colour)
{
    return 0.30 * ColourRed(colour) / 255.0 + 0.59 * ColourGreen(colour) / 255.0 + 0.11 * ColourBlue(colour) / 255.0;
}

COLORREF LightenColour(COLORREF colour, double factor)
{
    if (!(factor > 0 && factor <= 1))
        return colour;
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
