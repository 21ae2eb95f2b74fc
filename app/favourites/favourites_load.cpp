#include "app/favourites/favourites_load.h"

#include "app/favourites/favourites_file.h"
#include "app/favourites/favourites_window.h"
#include "app/settings/preference_set.h"
#include "app/settings/preferences_startup.h"
#include "engine/text/path_parts.h"
#include "platform/name_bytes.h"

#include <functional>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace {

// A UNC path from a file saved on Windows: the tree cannot reach it.
bool IsNetworkPath(const QString& path)
{
    return path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

// What reading a favourites file found.
struct FavouritesFileRead {
    bool exists = false;
    FavouriteSetup setup;
    QString reason;  // why an existing file could not be read; empty when it was
};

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
    // Shared with the step: one the window gave up on may still end after this function returned.
    const auto written = std::make_shared<std::pair<bool, QString>>(false, QString());
    if (!path.isEmpty() && !window.WaitForFavouritesFile([path, setup, written] {
            written->first = WriteFavouritesFile(path, setup, &written->second);
        })) {
        window.ShowError(FavouritesNotSavedMessage(path, kUnansweredReason));
        return false;
    }
    if (!written->first) {
        window.ShowError(FavouritesNotSavedMessage(path, written->second));
        return false;
    }
    if (!preferences.favouritePath.isEmpty())
        window.AddRecentFile(preferences.favouritePath);
    ShowCurrentFavourite(window, preferences.favouritePath);
    return true;
}

void LoadFavourites(FavouritesWindow& window, PreferenceSet& preferences, const QString& path, bool selectStoredFolder)
{
    const auto read = std::make_shared<FavouritesFileRead>();
    const std::function<void()> readFile = [path, read] {
        // A link to a device names something that exists but is no file; it is refused with a reason.
        struct stat info { };
        read->exists = !path.isEmpty() && ::stat(NameBytes(path).constData(), &info) == 0;
        read->setup = ReadFavouritesFile(read->exists ? path : QString(), &read->reason);
    };
    // Without a path no file system is asked: the defaults are not worth a wait that could give up.
    if (path.isEmpty()) {
        readFile();
    } else if (!window.WaitForFavouritesFile(readFile)) {
        // Nothing changes: the criteria on show are not replaced by defaults the file never held.
        window.ShowError(QStringLiteral("File ") + path + QStringLiteral(" could not be opened. ") + kUnansweredReason);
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
