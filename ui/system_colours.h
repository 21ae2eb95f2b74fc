#pragma once

#include "app/core/colours.h"

// The process-wide system-colours switch: while it is on, dialogs and controls keep the desktop's
// colours instead of their own light faces, whose text in a dark palette's colour would not read.
// Until start-up or a test sets it, it follows the desktop theme: high contrast or dark.
bool UseSystemColors();
void SetUseSystemColors(bool on);

// Whether the desktop runs a high-contrast theme: its name says so, or its palette sets pure
// black against pure white for windows and buttons alike.
bool IsHighContrastTheme();

// Whether the desktop's palette draws light text on dark windows.
bool IsDarkPalette();

// Start-up: sets the switch from the desktop theme (high contrast or dark) and, when it is on, gives the dialog
// background keys of the colour-scheme store the button face colour.
void InitUseSystemColors();

// The desktop's colours in the roles the controls ask for; Qt's defaults before an application
// exists.
COLORREF SysColourButtonFace();
COLORREF SysColourWindow();
COLORREF SysColourButtonText();
COLORREF SysColourWindowText();
COLORREF SysColourActiveCaption();
COLORREF SysColourCaptionText();
