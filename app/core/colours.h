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

// The contrast ratio of two colours as accessibility guidelines measure it, from 1 to 21.
double ContrastRatio(COLORREF a, COLORREF b);
// Text readable on a background: the colour itself when it stands out enough (ratio 4.5), else the
// same hue moved toward white on a dark background or toward black on a light one until it does.
COLORREF ReadableOn(COLORREF text, COLORREF background);
