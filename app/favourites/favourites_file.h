#pragma once

#include "app/favourites/favourite_setup.h"

#include <QString>

// Writes the whole set-up as one replace of the file, keeping keys the file holds already (an
// older, longer script leaves its later pieces behind the deleted end marker). False when the file
// was not saved; `reason` then says why. A set-up that the file cannot hold whole (a script longer
// than its pieces can carry, more translation pairs than are read back) is refused, not cut.
bool WriteFavouritesFile(const QString& path, const FavouriteSetup& setup, QString* reason = nullptr);

// Reads a favourites file; an empty path or a missing file gives the default set-up. The stored
// script is only decoded, never run; translation pairs come back decoded. A file that cannot be
// read (no regular file, too large) gives the default set-up and its reason in `reason`.
FavouriteSetup ReadFavouritesFile(const QString& path, QString* reason = nullptr);
