#pragma once

#include "app/core/colours.h"

#include <QColor>

// Stored colours are 0x00BBGGRR; painting wants QColor. The high byte is ignored, so the
// "no colour" value 0xFFFFFFFF paints white, as the gradient of the stored value would.
inline QColor ToQColor(COLORREF colour)
{
    return QColor(ColourRed(colour), ColourGreen(colour), ColourBlue(colour));
}

inline COLORREF ToColorRef(const QColor& colour)
{
    return MakeColour(colour.red(), colour.green(), colour.blue());
}

// Values of the colour settings that mean "none".
inline constexpr COLORREF kNoColour = 0xFFFFFFFF;
