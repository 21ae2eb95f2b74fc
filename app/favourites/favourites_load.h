#pragma once

#include <QString>

class FavouritesWindow;
struct PreferenceSet;

// Saves the window's set-up to the file; a failed save is shown as an error with its reason and
// changes nothing else. True when the file was saved.
bool SaveFavourites(FavouritesWindow& window, PreferenceSet& preferences, const QString& path);

// Loads a favourites file into the window, or resets the window to the defaults when the path is
// empty or names nothing. An existing file becomes "Favourite Path". A file that cannot be read is
// shown as an error and changes nothing.
void LoadFavourites(FavouritesWindow& window, PreferenceSet& preferences, const QString& path, bool selectStoredFolder);

// The error shown when a favourites file could not be written.
QString FavouritesNotSavedMessage(const QString& path, const QString& reason = QString());
