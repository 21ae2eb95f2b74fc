#include "app/favourites/favourites_load.h"

#include "app/favourites/favourites_file.h"
#include "app/favourites/favourites_window.h"
#include "app/settings/preference_set.h"
#include "engine/text/path_parts.h"
#include "platform/name_bytes.h"

#include <sys/stat.h>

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

QString FavouritesNotSavedMessage(const QString& path, const QString& reason)
{
    QString message = QStringLiteral("File ") + path + QStringLiteral(" could not be saved.");
    return reason.isEmpty() ? message : message + u' ' + reason;
}

bool SaveFavourites(FavouritesWindow& window, PreferenceSet& preferences, const QString& path)
{
    FavouriteSetup setup = window.CurrentSetup();
    setup.storedFolder = window.SelectedFolderPath();
    QString reason;
    if (path.isEmpty() || !WriteFavouritesFile(path, setup, &reason)) {
        window.ShowError(FavouritesNotSavedMessage(path, reason));
        return false;
    }
    if (!preferences.favouritePath.isEmpty())
        window.AddRecentFile(preferences.favouritePath);
    ShowCurrentFavourite(window, preferences.favouritePath);
    return true;
}

void LoadFavourites(FavouritesWindow& window, PreferenceSet& preferences, const QString& path, bool selectStoredFolder)
{
    const std::optional<FavouritesFileRead> read = window.WaitForFavouritesRead([path] {
        FavouritesFileRead found;
        // A link to a device names something that exists but is no file; it is refused with a reason.
        struct stat info { };
        found.exists = !path.isEmpty() && ::stat(NameBytes(path).constData(), &info) == 0;
        found.setup = ReadFavouritesFile(found.exists ? path : QString(), &found.reason);
        return found;
    });
    if (!read) {
        // Nothing changes: the criteria on show are not replaced by defaults the file never held.
        window.ShowError(QStringLiteral("File ") + path + QStringLiteral(" could not be opened. (无响应)"));
        return;
    }
    if (!read->reason.isEmpty()) {
        window.ShowError(QStringLiteral("File ") + path + QStringLiteral(" could not be opened. ") + read->reason);
        return;
    }
    if (read->exists) {
        window.AddRecentFile(path);
        preferences.favouritePath = path;
    }
    const FavouriteSetup& setup = read->setup;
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
