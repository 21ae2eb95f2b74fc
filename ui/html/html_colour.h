#pragma once

#include "app/core/colours.h"

#include <QString>

// A colour name of the table (any case), else "#rrggbb" or "rrggbb" read pair by pair as
// hexadecimal; a pair that is not hexadecimal reads as 0.
COLORREF ParseHtmlColour(const QString& text);

// The table's value of a name (any case); false when the name is not in the table.
bool FindHtmlColourName(const QString& name, COLORREF& colour);
