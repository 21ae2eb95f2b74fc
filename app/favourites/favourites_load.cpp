#include "app/favourites/favourites_load.h"

#include "app/favourites/favourites_file.h"
#include "app/favourites/favourites_window.h"
#include "app/settings/preference_set.h"
#include "engine/text/path_parts.h"

#include <QFileInfo>

namespace {

// A UNC path from a file saved on Windows: the tree cannot reach it.
bool IsNetworkPath(const QString& path)
{
    return path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

void ShowCurrentFavourite(FavouritesWindow& window, const QString& favouritePath)
{
    window.ShowCurrentFavourite(GetLastPathComponent(favouritePath), FavouriteWindowTitle(favouritePath));
}

}  // namespace

QString FavouritesNotSavedMessage(const QString& path)
{
    return QStringLiteral("File ") + path + QStringLiteral(" could not be saved.");
}

bool SaveFavourites(FavouritesWindow& window, PreferenceSet& preferences, const QString& path)
{
    FavouriteSetup setup = window.CurrentSetup();
    setup.storedFolder = window.SelectedFolderPath();
    if (path.isEmpty() || !WriteFavouritesFile(path, setup)) {
        window.ShowError(FavouritesNotSavedMessage(path));
        return false;
    }
    if (!preferences.favouritePath.isEmpty())
        window.AddRecentFile(preferences.favouritePath);
    ShowCurrentFavourite(window, preferences.favouritePath);
    return true;
}

void LoadFavourites(FavouritesWindow& window, PreferenceSet& preferences, const QString& path, bool selectStoredFolder)
{
    const bool exists = !path.isEmpty() && QFileInfo(path).isFile();
    if (exists) {
        window.AddRecentFile(path);
        preferences.favouritePath = path;
    }
    const FavouriteSetup setup = ReadFavouritesFile(exists ? path : QString());
    window.ApplySetup(setup);
    ShowCurrentFavourite(window, preferences.favouritePath);

    const QString& stored = setup.storedFolder;
    if (stored.isEmpty() || IsNetworkPath(stored))
        return;
    if (preferences.storeFavouritePathnames && selectStoredFolder)
        window.ExpandTreeToPath(stored);
    if (!window.HasSelectedFolder())
        window.SelectPathInTree(stored);
}
