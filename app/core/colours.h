#pragma once

#include <QtGlobal>

// Colours as 0x00BBGGRR, red in the low byte, as stored settings hold them.
using COLORREF = quint32;

inline constexpr COLORREF MakeColour(int red, int green, int blue)
{
    return COLORREF(red & 0xFF) | (COLORREF(green & 0xFF) << 8) | (COLORREF(blue & 0xFF) << 16);
}
inline constexpr int ColourRed(COLORREF colour)
{
    return colour & 0xFF;
}
inline constexpr int ColourGreen(COLORREF colour)
{
    return (colour >> 8) & 0xFF;
}
inline constexpr int ColourBlue(COLORREF colour)
{
    return (colour >> 16) & 0xFF;
}

// Perceived brightness from 0 to 1.
double ColourLuminance(COLORREF colour);
// Each channel moves toward white by the factor (above 0, at most 1); other factors change nothing.
COLORREF LightenColour(COLORREF colour, double factor);
// Each channel moves toward black likewise.
COLORREF DarkenColour(COLORREF colour, double factor);
