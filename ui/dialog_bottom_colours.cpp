/*
 * Picks the bottom line's colours by whether system colours are in use.
 */
#include "ui/dialog_bottom_colours.h"

#include "ui/system_colours.h"

COLORREF DialogBottomBackground()
{
    return UseSystemColors() ? SysColourWindow() : 0xE5D6CF;
}

COLORREF DialogBottomText()
{
    return UseSystemColors() ? SysColourWindowText() : 0x000000;
}
