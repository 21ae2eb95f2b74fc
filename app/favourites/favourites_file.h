#pragma once

#include "app/favourites/favourite_setup.h"

#include <QString>

// Writes the whole set-up as one replace of the file, keeping keys the file holds already (an
// older, longer script leaves its later pieces behind the deleted end marker). False when the file
// was not saved.
bool WriteFavouritesFile(const QString& path, const FavouriteSetup& setup);

// Reads a favourites file; an empty path or a missing file gives the default set-up. The stored
// script is only decoded, never run; translation pairs come back decoded.
FavouriteSetup ReadFavouritesFile(const QString& path);
