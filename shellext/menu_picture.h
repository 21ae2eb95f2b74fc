#pragma once

#include "shellext/shell_menu.h"

#include <QByteArray>

// The menu item's picture, 16 × 16 pixels; the caller frees it with DeleteObject.
HBITMAP LoadMenuPicture();
void DeleteObject(HBITMAP bitmap);

// The picture as an XPM image for launcher entries, one letter a colour (so 26 colours at
// most); the colour of the top-left pixel is the background and becomes transparent.
QByteArray MenuPictureXpm(const MenuBitmap& bitmap);
