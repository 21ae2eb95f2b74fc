#pragma once

#include "app/core/colours.h"

// Colours of the text line at the bottom of dialogs: the desktop's window colours in
// high-contrast mode, the program's pale slate and black otherwise.
COLORREF DialogBottomBackground();
COLORREF DialogBottomText();
