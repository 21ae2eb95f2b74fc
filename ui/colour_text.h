#pragma once

#include "app/core/colours.h"

#include <QString>

// A colour as the HTML text controls write it: "r,g,b" in decimal (a missing blue is 0),
// "#RRGGBB", or an HTML colour name in any case. Anything else is black.
COLORREF ColourFromText(const QString& text);
